#!/usr/bin/python3
"""A stand-in for the online bookstore, for the price survey's tests and benchmark.

Serves search pages at /SearchCorner/Search/List and detail pages at /Product/Goods/<id> on
127.0.0.1. It prints "PORT <n>" once it listens. Any ISBN is a book on sale, except the special
ones below; a search by words finds the book whose title it names, "없는" in a title finds
nothing. /__log answers the request lines seen so far, one a line, /__clear forgets them and
/__quit ends the server.

Special ISBNs:
  9790000000000  nothing found (the no-result text split by markup)
  9791000000001  the detail page has no sale status
  9791000000002  the detail page is in EUC-KR and says so only in a <meta> element
  9791000000003  search and detail pages written with upper-case tags, single or no quotes
  9791000000004  the detail page answers only after a long wait (past the time-out)
  9791000000005  the search page is a 404
  9791000000006  the hit's link goes through a redirect
  9791000000007  the detail page is about 2 MB
  9791000000008  a search page without hit marker or no-result text (a changed page)
  9791000000009  the hit's link leads to another host
  9791000000010  the detail page is sold out (품절)
  9791000000011  the detail page is a 404
  9791000000012  the search page itself answers only after a long wait
  9791000000013  the detail page is one tag with 300,000 attributes (about a minute to parse)
  9791000000014  the detail page holds its price 100,000 elements deep
  9791000000015  the detail page announces 100,000 bytes, sends 512 and closes the connection
  9791000000016  the hit's link redirects to another host (localhost, the same server)
  9791000000017  the hit's link redirects back and forth between two addresses, without end
  9791000000018  the search page redirects to itself, without end
"""
import argparse
import hashlib
import io
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit, unquote

NO_RESULT = "9790000000000"
NO_STATUS = "9791000000001"
EUC_KR = "9791000000002"
OLD_MARKUP = "9791000000003"
SLOW_DETAIL = "9791000000004"
SEARCH_404 = "9791000000005"
REDIRECT = "9791000000006"
BIG = "9791000000007"
CHANGED = "9791000000008"
FOREIGN = "9791000000009"
SOLD_OUT = "9791000000010"
DETAIL_404 = "9791000000011"
SLOW_SEARCH = "9791000000012"
MANY_ATTRIBUTES = "9791000000013"
DEEP = "9791000000014"
CUT_OFF = "9791000000015"
AWAY = "9791000000016"
DETAIL_LOOP = "9791000000017"
SEARCH_LOOP = "9791000000018"

# Books found by words: title -> (goods id, ISBN-13, price, status).
BY_TITLE = {
    "채식주의자": ("words-1", "9788936433598", "12,000", "판매중"),
    "Tom & Jerry": ("words-2", "9780000000028", "9,500", "판매중"),
    "가": ("words-3", "9788900000031", "1,000", "절판"),
}

# Filler markup. The plain unit is a well-kept list item; the shop unit carries what real
# bookstore pages do: inline scripts and styles, comments, forms with selects and buttons, inline
# SVG icons, tables without tbody, unclosed p and li, misnested bold and italic, entities,
# data attributes and attributes in every quoting.
PLAIN_UNIT = '<li class="filler"><a href="/Product/Goods/0"><img src="/img/0.jpg"></a><span>관련 도서 안내 &amp; 추천</span></li>\n'
SHOP_UNIT = (
    '<li class="goods_item" data-goods-no="1234567" data-price=\'15000\'><!-- 상품 -->\n'
    '<div class=gd_img><a href="/Product/Goods/0?pid=123&amp;ozsrank=1" onclick="setGoods(this, \'1\');return false;">'
    '<img src="//image.example/goods/0/M" alt="표지" width=85 height=123 loading=lazy></a></div>\n'
    '<div class="gd_info"><p class=gd_name><a href="/Product/Goods/0">관련 도서 <b>안내 <i>&amp; 추천</b> 모음</i></a>'
    '<p class="gd_pub"><span class=authPub>지은이 &middot; 옮긴이</span> <em>출판사</em>&nbsp;|&nbsp;2024년 03월'
    '<table class=tb_price><tr><th>판매가</th><td><strong>13,500</strong>원 (10&#37; 할인)</td>'
    '<tr><th>배송</th><td>내일 도착 &gt; 오늘 주문</td></table>'
    '<form action="/Cart/Add" method=post><input type=hidden name=goods value=0>'
    '<select name=qty><option value=1 selected>1<option value=2>2<option value=3>3</select>'
    '<button type=submit class="btn_cart"><svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">'
    '<path fill-rule="evenodd" d="M1 2h2l2 8h8l2-6H5"/><circle cx="6" cy="14" r="1"/></svg>카트</button></form>'
    '<script type="text/javascript">if (a < b && c > d) { goods.push("<li>"); }</script>'
    '<style>.gd_name a:hover { text-decoration: underline }</style></div>\n'
)

# Stands in a page's text for the filler, which goes into the page as bytes encoded once per
# charset: a page of hundreds of KB then costs the server little to write.
FILLER_MARK = "\x00filler\x00"

log_lock = threading.Lock()
request_log = []


def price_of(goods):
    n = int(hashlib.md5(goods.encode()).hexdigest()[:6], 16) % 40 + 5
    return "{:,}".format(n * 1000)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Header and body go out as they are written; without this the client's delayed
    # acknowledgement holds every page back by tens of milliseconds.
    disable_nagle_algorithm = True
    pad = 0
    filler = ""
    encoded_filler = {}
    slow_seconds = 5.0
    latency_seconds = 0.0

    def log_message(self, *args):
        pass

    def send_page(self, body, status=200, charset="utf-8", header_charset=True, extra=None):
        data = body.encode(charset)
        if self.filler:
            data = data.replace(FILLER_MARK.encode(charset), self.filler_in(charset))
        self.send_response(status)
        ctype = "text/html; charset=" + charset if header_charset else "text/html"
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(data)

    def padding(self):
        return FILLER_MARK if self.filler else ""

    @classmethod
    def filler_in(cls, charset):
        with log_lock:
            if charset not in cls.encoded_filler:
                cls.encoded_filler[charset] = cls.filler.encode(charset)
            return cls.encoded_filler[charset]

    def do_GET(self):
        arrived = time.monotonic()
        with log_lock:
            request_log.append(self.path)
        if not self.latency_seconds or urlsplit(self.path).path.startswith("/__"):
            return self.answer()
        # A shop across the network: every page answers this long after its request came, the
        # time this server takes to write it included.
        out = self.wfile
        self.wfile = io.BytesIO()
        try:
            self.answer()
            time.sleep(max(0.0, arrived + self.latency_seconds - time.monotonic()))
            out.write(self.wfile.getvalue())
        finally:
            self.wfile = out

    def answer(self):
        parts = urlsplit(self.path)
        if parts.path == "/__log":
            with log_lock:
                text = "\n".join(request_log)
            return self.send_page(text)
        if parts.path == "/__clear":
            with log_lock:
                request_log.clear()
            return self.send_page("ok")
        if parts.path == "/__quit":
            # Ends the server, for callers that cannot signal it (a test under Wine).
            self.send_page("ok")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
            return None
        if parts.path == "/SearchCorner/Search/List":
            return self.search(parse_qs(parts.query, keep_blank_values=True))
        if parts.path.startswith("/Product/Redirect/"):
            goods = parts.path.rsplit("/", 1)[1]
            self.send_response(302)
            self.send_header("Location", "/Product/Goods/" + goods)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        if parts.path.startswith("/Product/Away/"):
            goods = parts.path.rsplit("/", 1)[1]
            return self.redirect("http://localhost:%d/Product/Goods/%s" % (self.server.server_address[1], goods))
        if parts.path.startswith("/Product/ToTls/"):
            # To https on this very server, which speaks no TLS: the handshake fails.
            goods = parts.path.rsplit("/", 1)[1]
            return self.redirect("https://127.0.0.1:%d/Product/Goods/%s" % (self.server.server_address[1], goods))
        if parts.path.startswith("/Product/Loop/"):
            # Back and forth between two addresses.
            return self.redirect(parts.path + ("" if parts.query else "?again"))
        if parts.path.startswith("/Product/Goods/"):
            return self.detail(unquote(parts.path.rsplit("/", 1)[1]))
        return self.send_page("<html><body>없는 페이지</body></html>", status=404)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def search(self, q):
        isbn = q.get("isbn", [""])[0]
        title = q.get("title", [""])[0]
        if isbn == SEARCH_LOOP:
            return self.redirect(self.path)
        if isbn == SLOW_SEARCH:
            time.sleep(self.slow_seconds)
        if isbn == SEARCH_404:
            return self.send_page("<html><body>Not Found</body></html>", status=404)
        if isbn == CHANGED:
            return self.send_page("<html><body><p>점검 중입니다</p></body></html>")
        goods = None
        if isbn and isbn != NO_RESULT:
            goods = isbn
        elif not isbn and title in BY_TITLE:
            goods = BY_TITLE[title][0]
        if goods is None:
            shown = isbn or q.get("query", [""])[0]
            body = ('<!DOCTYPE html><html><head><title>검색</title></head><body>'
                    '<div id="schMid_wrap"><p class="noData"><em>"' + shown.replace("<", "") + '"</em>'
                    '에 대한 검색결과가 없습니다.</p></div>' + self.padding() + '</body></html>')
            return self.send_page(body, extra={"Set-Cookie": "PCID=survey; Path=/"})
        if isbn == REDIRECT:
            link = "/Product/Redirect/" + goods
        elif isbn == AWAY:
            link = "/Product/Away/" + goods
        elif isbn == DETAIL_LOOP:
            link = "/Product/Loop/" + goods
        elif isbn == FOREIGN:
            link = "http://elsewhere.invalid/Product/Goods/" + goods
        else:
            link = "/Product/Goods/" + goods
        if isbn == OLD_MARKUP:
            item = ("<LI><DIV CLASS=itemUnit><SPAN CLASS='goods_cnt'>1</SPAN>\n<A HREF='" + link + "'>"
                    "<IMG SRC='/img/" + goods + ".jpg' ALT=표지></A><BR>"
                    "<SPAN CLASS='goods_cnt'>2</SPAN><A HREF='/Product/Goods/other'><IMG SRC=x.jpg></A></DIV>")
        else:
            item = ('<li><div class="itemUnit"><span class="goods_cnt">1</span><a href="' + link + '" class="lnk_img">'
                    '<img src="/img/' + goods + '.jpg" alt="표지"></a>'
                    '<div class="info_row"><a class="gd_name" href="' + link + '">책</a></div></div></li>')
        body = ('<!DOCTYPE html><html><head><meta charset="utf-8"><title>검색</title>'
                '<script>var a = "<b>" && 1;</script></head><body><ul id="yesSchList">' + item + '</ul>'
                + self.padding() + '</body></html>')
        return self.send_page(body, extra={"Set-Cookie": "PCID=survey; Path=/"})

    def detail(self, goods):
        if goods == SLOW_DETAIL:
            time.sleep(self.slow_seconds)
        if goods == DETAIL_404:
            return self.send_page("<html><body>상품이 없습니다</body></html>", status=404)
        isbn13, price, status = goods, price_of(goods), "판매중"
        for title, (gid, i13, p, s) in BY_TITLE.items():
            if gid == goods:
                isbn13, price, status = i13, p, s
        if goods == SOLD_OUT:
            status = "품절"
        cookie = "yes" if "PCID=survey" in (self.headers.get("Cookie") or "") else "no"
        if goods == CUT_OFF:
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"<html><body>" + b" " * 500)
            self.wfile.flush()
            self.close_connection = True
            return None
        if goods == MANY_ATTRIBUTES:
            return self.send_page("<html><body><p " + " ".join("a%d" % i for i in range(300000)) + ">x</p></body></html>")
        if goods == DEEP:
            return self.send_page('<!DOCTYPE html><html><body>' + "<span>" * 100000 +
                                  '<table><tr><th scope="row">정가</th><td><span>' + price + '원</span></td></tr>'
                                  '<tr><th class="cell_1col">ISBN13</th><td>' + isbn13 + '</td></tr></table>'
                                  '<p class="gd_saleState">' + status + '</p></body></html>')
        if goods == OLD_MARKUP:
            body = ("<HTML><HEAD><TITLE>상세</TITLE></HEAD><BODY><P CLASS='gd_saleState'><SPAN>" + status + "</SPAN></P>"
                    "<TABLE><TR><TH SCOPE=row>정가</TH><TD><SPAN CLASS=nor_price><EM>" + price + "</EM>원</SPAN></TD></TR>"
                    "<TR><TH CLASS='cell_1col'>ISBN13</TH><TD>" + isbn13 + "</TD></TR></TABLE></BODY></HTML>")
        else:
            state = "" if goods == NO_STATUS else '<p class="gd_saleState">' + status + '</p>'
            body = ('<!DOCTYPE html><html><head><meta charset="%s"><title>상세</title>'
                    '<style>p > span { color: red }</style></head><body data-cookie="' + cookie + '">'
                    '<div id="yDetailTopWrap">' + state + '</div>'
                    '<table class="tb_nor"><tr><th scope="row">정가</th><td><span class="nor_price"><em class="yes_m">'
                    + price + '</em>원</span></td></tr>'
                    '<tr><th class="cell_1col">ISBN13</th><td class="txt lastCol">' + isbn13 + '</td></tr></table>'
                    + self.padding() + ("x" * 2_000_000 if goods == BIG else "") + '</body></html>')
            if goods == EUC_KR:
                return self.send_page(body % "euc-kr", charset="euc-kr", header_charset=False)
            body = body % "utf-8"
        return self.send_page(body)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that give up on a slow page close their end; that is no fault here.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--pad", type=int, default=0, help="bytes of filler markup in every page")
    parser.add_argument("--slow", type=float, default=5.0, help="seconds the slow pages wait")
    parser.add_argument("--latency-ms", type=int, default=0, help="milliseconds from a request to its page, as from a shop across the network")
    parser.add_argument("--markup", choices=("plain", "shop"), default="plain",
                        help="filler of simple list items, or the mix of real shop pages")
    args = parser.parse_args()
    Handler.pad = args.pad
    if args.pad:
        unit = SHOP_UNIT if args.markup == "shop" else PLAIN_UNIT
        Handler.filler = "<ul>" + unit * (args.pad // len(unit.encode()) + 1) + "</ul>"
    Handler.slow_seconds = args.slow
    Handler.latency_seconds = args.latency_ms / 1000.0
    server = Server(("127.0.0.1", args.port), Handler)
    print("PORT", server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
