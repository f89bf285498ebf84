// The quick serialiser against gumbo's tree: whenever FastHtml::serialize takes a page on, its text
// must be gumbo's to the byte. Random pages (fixed seeds) of shop markup and of everything the
// tree builder repairs, the bookstore's own pages, and the pages that once differed.
// QUENDA_HTMLDIFF_PAGES and QUENDA_HTMLDIFF_SEED run more pages, or other ones, by hand.
#include "html/fasthtml.h"
#include "html/htmlserializer.h"

#include "pagegenerator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// Holds the quick serialiser's text and, only for pages it accepted, gumbo's. A page the quick
// serialiser declines never counts as differing.
struct Outcome {
    bool accepted = false;
    std::string fast;
    std::string gumbo;
    bool differs() const { return accepted && fast != gumbo; }
};

// Gumbo runs only when the quick serialiser accepts the page, since a declined page has nothing to
// compare.
Outcome compare(std::string_view page)
{
    Outcome o;
    o.accepted = FastHtml::serialize(page, o.fast);
    if (o.accepted)
        o.gumbo = HtmlSerializer::outerHtmlByGumbo(page);
    return o;
}

// Concatenates the pieces with nothing between them, so joining the tokens gives back the
// generated page.
std::string joined(const std::vector<std::string> &pieces)
{
    std::string out;
    for (const std::string &p : pieces)
        out += p;
    return out;
}

// Leaves out runs of pieces, halving the run length, for as long as the page still differs.
std::vector<std::string> shrunk(std::vector<std::string> pieces)
{
    // The page given must already differ; otherwise it comes back unchanged. Each pass tries to
    // drop runs of pieces, with run lengths of half the count, then a quarter, and so on down to
    // 1. Passes repeat until one removes nothing, so the result still differs but loses its
    // difference if any single piece is taken out.
    bool progress = true;
    while (progress) {
        progress = false;
        // For 8 pieces the runs are 4, 2 and 1. With fewer than 2 pieces the run starts at 0 and
        // the pass does nothing.
        for (std::size_t run = pieces.size() / 2; run >= 1; run /= 2) {
            for (std::size_t start = 0; start + run <= pieces.size();) {
                std::vector<std::string> candidate(pieces.begin(), pieces.begin() + std::ptrdiff_t(start));
                candidate.insert(candidate.end(), pieces.begin() + std::ptrdiff_t(start + run), pieces.end());
                // When the page still differs without the run, the removal is kept and `start`
                // stays put, because the following pieces have shifted into that place.
                if (compare(joined(candidate)).differs()) {
                    pieces = std::move(candidate);
                    progress = true;
                } else {
                    start += run;
                }
            }
        }
    }
    return pieces;
}

// UTF-8 sequences (or single stray bytes) as pieces.
std::vector<std::string> characters(std::string_view text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        // A lead byte (top bits 11) takes up to three following continuation bytes. Any other
        // byte, including a stray continuation byte, is a piece of its own. For example, C3 A9 is
        // one piece, while a lone A9 stands alone.
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80 &&
               (static_cast<unsigned char>(text[i]) & 0xC0) == 0xC0 && n < 4)
            ++n;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A page cut in front of every '<': its tags, comments and text runs.
std::vector<std::string> pieces(std::string_view page)
{
    // Cuts in front of each '<' after the first byte, so "<p>a<b>" gives "<p>a" and "<b>". An
    // empty page gives no pieces.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= page.size(); ++i) {
        if (i == page.size() || page[i] == '<') {
            out.emplace_back(page.substr(start, i - start));
            start = i;
        }
    }
    return out;
}

// The shortest page found that still differs: whole tokens left out first, then characters.
std::string shortestDiffering(const std::vector<std::string> &tokens)
{
    // Whole tokens go first because that is cheap. The per-character pass runs only on pages of up
    // to 8000 bytes, since every trial serializes the page twice.
    std::string page = joined(shrunk(tokens));
    if (page.size() <= 8000)
        page = joined(shrunk(characters(page)));
    return page;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    // Reads past the end as 0, which is no continuation byte, so a sequence cut off by the end is
    // rejected and nothing is read out of range.
    const auto at = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned c = at(i);
    const auto cont = [&](std::size_t k) { return (at(k) & 0xC0) == 0x80; };
    // C0 and C1 are left out because they could only start overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned d = at(i + 1);
        // After E0 a second byte below A0 is an overlong form, and after ED a second byte of A0 or
        // more encodes a surrogate; both are rejected.
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0))
            return 0;
        return cont(i + 1) && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned d = at(i + 1);
        // After F0 a second byte below 90 is an overlong form, and after F4 a second byte of 90 or
        // more lies beyond U+10FFFF.
        if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90))
            return 0;
        return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

// The text as a C++ string literal's inside: control characters, quotes, backslashes and bytes
// that are no UTF-8 escaped, so the page can be read in a test log and pasted into a test.
std::string escaped(std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    bool afterHex = false;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Well-formed multi-byte sequences are copied as they are, so readable text stays
        // readable. Any other byte of 0x80 or more falls through to a \x escape.
        if (const std::size_t n = c >= 0x80 ? utf8Length(s, i) : 0) {
            out.append(s.substr(i, n));
            i += n;
            afterHex = false;
            continue;
        }
        ++i;
        const bool isHexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // In a C++ literal a \x escape would swallow a following hex digit. Closing and reopening
        // the literal keeps them apart, so the bytes FF then 'a' come out as \xff""a.
        if (afterHex && isHexDigit)
            out += "\"\"";
        afterHex = false;
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
                afterHex = true;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

std::string report(std::string_view what, std::string_view page)
{
    // The page is serialized again, so the report shows both outputs for the shrunk page rather
    // than for the original one.
    const Outcome o = compare(page);
    return std::string(what) + "\n  page:  \"" + escaped(page) + "\"\n  fast:  \"" + escaped(o.fast) +
        "\"\n  gumbo: \"" + escaped(o.gumbo) + "\"";
}

std::uint64_t fromEnvironment(const char *name, std::uint64_t fallback)
{
    const char *value = std::getenv(name);
    // An unset or empty variable gives the fallback. Otherwise the value is parsed as decimal, and
    // text that is not a number gives 0.
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// How troubled a page is: the percentages of PageGenerator.
struct Mix {
    int trouble;
    int odd;
};

// Runs pages of the given mixes (one after the other, seed by seed) and reports the first few
// differing pages, each shrunk.
void checkRandomPages(std::uint64_t seedBase, std::initializer_list<Mix> mixes, std::uint64_t pages)
{
    pages = fromEnvironment("QUENDA_HTMLDIFF_PAGES", pages);
    const std::uint64_t first = fromEnvironment("QUENDA_HTMLDIFF_SEED", 0);
    // Setting a page count by hand also turns on the closing line that counts the accepted pages.
    const bool verbose = std::getenv("QUENDA_HTMLDIFF_PAGES") != nullptr;
    constexpr int kShrunk = 6; // shrinking takes a while; a few differing pages tell enough
    int differing = 0;
    std::set<std::string> reported;
    std::uint64_t accepted = 0;
    for (std::uint64_t n = first; n < first + pages; ++n) {
        // Mixes are picked in turn by n, so with five mixes n = 3 takes the fourth. Starting at
        // another first seed therefore keeps each page's mix.
        const Mix mix = *(mixes.begin() + std::ptrdiff_t(n % mixes.size()));
        // The seed printed with a failure is seedBase + n. Setting QUENDA_HTMLDIFF_SEED to seed −
        // seedBase and the page count to 1 makes the same page, with the same mix, again.
        const std::uint64_t seed = seedBase + n;
        const std::vector<std::string> tokens = PageGenerator(seed, mix.trouble, mix.odd).page();
        const Outcome o = compare(joined(tokens));
        // Counts the pages the quick serialiser took on, for the verbose summary line.
        accepted += o.accepted;
        if (!o.differs())
            continue;
        // After kShrunk differing pages, further ones are only counted, to save the cost of
        // shrinking them.
        if (differing >= kShrunk) {
            ++differing;
            continue;
        }
        const std::string page = shortestDiffering(tokens);
        ++differing;
        // Different seeds can shrink to the same page, and each shortest page is reported only
        // once.
        if (reported.insert(page).second)
            ADD_FAILURE() << report("seed " + std::to_string(seed) + " (trouble " + std::to_string(mix.trouble) +
                                        ", odd " + std::to_string(mix.odd) +
                                        "): the quick serialiser differs from gumbo; shortest page found:",
                                    page);
    }
    // The remainder covers both pages that were never shrunk and pages that shrank to an already
    // reported one.
    if (differing > int(reported.size()))
        ADD_FAILURE() << differing - int(reported.size()) << " more random pages differ";
    if (verbose)
        std::cout << "pages " << pages << ", taken on by the quick serialiser " << accepted << "\n";
}

TEST(FastHtmlDiff, ShopPagesGiveGumbosText)
{
    // Three clean mixes out of five make most pages plain shop markup, with a little trouble in
    // the rest.
    checkRandomPages(1000000, {{0, 0}, {0, 0}, {0, 0}, {2, 0}, {5, 0}}, 100000);
}

// Pages of a plain structure written every which way the tokenizer allows.
TEST(FastHtmlDiff, OddlyWrittenShopPagesGiveGumbosText)
{
    checkRandomPages(3000000, {{0, 5}, {0, 10}, {0, 20}}, 60000);
}

TEST(FastHtmlDiff, RepairedPagesGiveGumbosText)
{
    checkRandomPages(2000000, {{10, 0}, {20, 0}, {40, 0}, {70, 0}}, 100000);
}

// The bookstore's pages as testsupport/fake_bookstore.py serves them.
std::string filler(int units)
{
    // Each unit is a list item with a link, an image and Korean text holding an escaped ampersand.
    // The item count sets the page's size.
    std::string out = "<ul>";
    for (int i = 0; i < units; ++i)
        out += "<li class=\"filler\"><a href=\"/Product/Goods/0\"><img src=\"/img/0.jpg\"></a><span>관련 도서 안내 "
               "&amp; 추천</span></li>\n";
    return out + "</ul>";
}

std::string searchPage(const std::string &item, const std::string &padding)
{
    // The script holds "<b>" and "&&", which must pass through as raw script text, neither as a
    // tag nor as references.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>검색</title>"
           "<script>var a = \"<b>\" && 1;</script></head><body><ul id=\"yesSchList\">" +
        item + "</ul>" + padding + "</body></html>";
}

std::string searchItem(const std::string &goods)
{
    const std::string link = "/Product/Goods/" + goods;
    return "<li><div class=\"itemUnit\"><span class=\"goods_cnt\">1</span><a href=\"" + link +
        "\" class=\"lnk_img\"><img src=\"/img/" + goods +
        ".jpg\" alt=\"표지\"></a><div class=\"info_row\">"
        "<a class=\"gd_name\" href=\"" +
        link + "\">책</a></div></div></li>";
}

std::string oldSearchItem(const std::string &goods)
{
    // Upper-case tags, single-quoted and unquoted attribute values, and an LI that is never closed
    // all leave the tree builder to repair the markup.
    return "<LI><DIV CLASS=itemUnit><SPAN CLASS='goods_cnt'>1</SPAN>\n<A HREF='/Product/Goods/" + goods +
        "'><IMG SRC='/img/" + goods +
        ".jpg' ALT=표지></A><BR><SPAN CLASS='goods_cnt'>2</SPAN>"
        "<A HREF='/Product/Goods/other'><IMG SRC=x.jpg></A></DIV>";
}

std::string noResultPage(const std::string &shown, const std::string &padding)
{
    return "<!DOCTYPE html><html><head><title>검색</title></head><body><div id=\"schMid_wrap\"><p class=\"noData\">"
           "<em>\"" +
        shown + "\"</em>에 대한 검색결과가 없습니다.</p></div>" + padding + "</body></html>";
}

std::string detailPage(const std::string &charset, const std::string &state, const std::string &price,
                       const std::string &isbn, const std::string &padding)
{
    // The charset goes into a meta tag, and the style rule's '>' must stay unescaped as raw text.
    return "<!DOCTYPE html><html><head><meta charset=\"" + charset +
        "\"><title>상세</title>"
        "<style>p > span { color: red }</style></head><body data-cookie=\"yes\"><div id=\"yDetailTopWrap\">" +
        state +
        "</div><table class=\"tb_nor\"><tr><th scope=\"row\">정가</th><td><span class=\"nor_price\">"
        "<em class=\"yes_m\">" +
        price +
        "</em>원</span></td></tr><tr><th class=\"cell_1col\">ISBN13</th>"
        "<td class=\"txt lastCol\">" +
        isbn + "</td></tr></table>" + padding + "</body></html>";
}

std::string oldDetailPage(const std::string &status, const std::string &price, const std::string &isbn)
{
    // Upper-case tags and single-quoted or unquoted attribute values, but every element here is
    // closed.
    return "<HTML><HEAD><TITLE>상세</TITLE></HEAD><BODY><P CLASS='gd_saleState'><SPAN>" + status +
        "</SPAN></P>"
        "<TABLE><TR><TH SCOPE=row>정가</TH><TD><SPAN CLASS=nor_price><EM>" +
        price +
        "</EM>원</SPAN></TD></TR>"
        "<TR><TH CLASS='cell_1col'>ISBN13</TH><TD>" +
        isbn + "</TD></TR></TABLE></BODY></HTML>";
}

struct NamedPage {
    std::string name;
    std::string page;
};

std::vector<NamedPage> bookstorePages()
{
    const std::string pad = filler(3);
    // 3000 filler units, to bring the page close to the stated size.
    const std::string big = filler(3000); // about the size of a real page (300 KB)
    const std::string sale = "<p class=\"gd_saleState\">판매중</p>";
    return {
        {"search hit", searchPage(searchItem("9788936433598"), "")},
        {"search hit, padded", searchPage(searchItem("words-1"), pad)},
        {"search hit, page of real size", searchPage(searchItem("9788936433598"), big)},
        {"search hit written with upper-case tags and odd quotes", searchPage(oldSearchItem("9791000000003"), pad)},
        {"nothing found", noResultPage("9790000000000", pad)},
        {"nothing found for words", noResultPage("없는 책", "")},
        {"a changed search page", "<html><body><p>점검 중입니다</p></body></html>"},
        {"not found", "<html><body>Not Found</body></html>"},
        {"no such page", "<html><body>없는 페이지</body></html>"},
        {"detail", detailPage("utf-8", sale, "12,000", "9788936433598", "")},
        {"detail, padded", detailPage("utf-8", sale, "9,500", "9780000000028", pad)},
        {"detail of real size", detailPage("utf-8", sale, "12,000", "9788936433598", big)},
        {"detail without sale status", detailPage("utf-8", "", "5,000", "9791000000001", pad)},
        {"detail sold out", detailPage("utf-8", "<p class=\"gd_saleState\">품절</p>", "8,000", "9791000000010", "")},
        {"detail read from EUC-KR", detailPage("euc-kr", sale, "7,000", "9791000000002", pad)},
        {"detail with a 2 MB body",
         detailPage("utf-8", sale, "7,000", "9791000000007", pad + std::string(2000000, 'x'))},
        {"detail written with upper-case tags and odd quotes", oldDetailPage("판매중", "6,000", "9791000000003")},
    };
}

// Each page that differs fails, shrunk.
void checkPages(const std::vector<NamedPage> &pages)
{
    // A differing page is cut into tag and text pieces before shrinking, since it has no generator
    // tokens.
    for (const NamedPage &p : pages) {
        if (compare(p.page).differs())
            ADD_FAILURE() << report(p.name + ": the quick serialiser differs from gumbo; shortest page found:",
                                    shortestDiffering(pieces(p.page)));
    }
}

TEST(FastHtmlDiff, BookstorePagesGiveGumbosText) { checkPages(bookstorePages()); }

// The bookstore's pages are the pages the quick serialiser is for.
TEST(FastHtmlDiff, BookstorePagesAreTakenOnByTheQuickSerialiser)
{
    for (const NamedPage &p : bookstorePages()) {
        std::string out;
        // These pages must be accepted, not only serialized correctly. A declined page would pass
        // the diff test without ever being compared.
        EXPECT_TRUE(FastHtml::serialize(p.page, out)) << p.name;
    }
}

// Pages that hold a trap for a tokenizer or tree builder written by hand, and the pages kept in
// fuzz/regressions/html/ (fuzzer findings and differences found here before).
TEST(FastHtmlDiff, TrickyPagesGiveGumbosText)
{
    std::vector<NamedPage> pages = {
        {"pre, textarea and listing drop one leading line end",
         "<pre>\n\nx</pre><textarea>\r\ny</textarea><listing>\rz</listing>"},
        {"a line end before pre's first text comes as its own token", "<pre>\n<b>x</b></pre><pre>\r\n\r\n</pre>"},
        {"script data escaped: a script start in a comment hides the end tag",
         "<script><!--<script></script>x</script>y"},
        {"script end tags written oddly", "<script>a</SCRIPT ><script>b</script\n>c</script/>d"},
        {"CR LF and lone CR become LF everywhere", "<p title=\"a\r\nb\rc\">d\r\ne\rf</p><!--g\rh-->"},
        {"NUL in text, attribute, comment, script and title",
         "<title>a\0b</title><script>c\0d</script><p x=\"e\0f\">g\0h<!--i\0j-->"s},
        {"references without semicolon in text and attributes",
         "<a href=\"?a=1&copy=2&not=3\">&copy &notit; &noti &ampx</a>"},
        {"numeric references replaced", "&#0;&#x80;&#x9F;&#xD800;&#1114112;&#65&#x41;&#x0D;&#xFFFE;"},
        {"invalid UTF-8 and C1 controls", "<p>\xff\xc3(\xed\xa0\x80\xc0\x80\xc2\x80\xc2\x9f\x01\x7f</p>"},
        {"text before and after head and body", " x<head> <title>t</title> </head> <body> y </body> z </html> w"},
        {"comments around the root", "<!--a--><html><!--b--><head></head><!--c--><body></body><!--d--></html><!--e-->"},
        {"whitespace between head and body stays in html", "<html><head></head>\n\t<body>x</body>\n</html>\n"},
        {"a table start closes p unless in quirks mode",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><p>a<table><tr><td>b</table>"},
        {"duplicate attributes keep the first", "<div id=a ID=b id='c' class>x</div>"},
        {"self-closing non-void elements are opened", "<div/>a<span/>b<br/>c"},
        {"stray end tags", "</p></br></div><p>a</span></p></body>b</html>c"},
        {"a second body and html merge their attributes", "<body a=1><p>x<body a=2 b=3><html lang=ko>"},
        {"entities and < in title", "<title>a &amp; <b> &lt; &copy</title>"},
        {"plaintext takes the rest", "<p>a<plaintext>b</plaintext><p>c"},
        {"nbsp, quotes and > in text and attributes", "<p title='&nbsp;\"&gt;'>&nbsp;\"&gt;'</p>"},
        {"a page that stops in a tag", "<p>a<div class=\"x"},
        {"a page that stops in a comment", "<p>a<!--b"},
        {"a valueless duplicate attribute before another attribute", "<p id id x><a href=1 href title=t>"},
        {"carriage return references before the body", "&#xD<head>&#13;<meta charset=utf-8></head>&#13;x"},
        {"a line feed reference first in a textarea", "<textarea>&#10;x</textarea>"},
        {"a named line feed reference first in a textarea", "<textarea>&NewLine;</textarea>"},
    };
    // The directory comes from QUENDA_SOURCE_DIR, and files are sorted by name, so pages are added
    // in the same order on each run.
    const QDir kept(QStringLiteral(QUENDA_SOURCE_DIR "/fuzz/regressions/html"));
    for (const QString &file : kept.entryList(QDir::Files, QDir::Name)) {
        QFile f(kept.filePath(file));
        // ASSERT ends the test when a file cannot be read, instead of checking an empty page in
        // its place.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = f.readAll();
        // Each file's bytes are taken as they are, NUL bytes included, and its path names the page
        // in a report.
        pages.push_back({"fuzz/regressions/html/" + file.toStdString(), bytes.toStdString()});
    }
    checkPages(pages);
}

} // namespace
