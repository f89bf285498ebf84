#!/usr/bin/python3
"""Writes the sample files in examples/: MARC files of a small school-library delivery (UTF-8 and
code page 949) and the same list as workbooks in the label window's column order, and a delivery
whose titles come in several copies (UTF-8 and code page 949), for the work list by copies."""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")

BOOKS = [
    # isbn, title, author, publisher, year, location, class, author mark, volume, copy, reg no, price
    ("9788936433598", "아몬드", "손원평 지음", "창비", "2017", "", "813.7", "손66ㅇ", "", "", "EM0000012345", "12000"),
    ("9788954651134", "82년생 김지영", "조남주 지음", "민음사", "2016", "", "813.7", "조192ㅍ", "", "2", "EM0000012346", "13000"),
    ("9788932473901", "채식주의자", "한강 지음", "창비", "2022", "", "813.7", "한13ㅊ", "", "", "EM0000012347", "15000"),
    ("9791190090018", "달러구트 꿈 백화점", "이미예 지음", "팩토리나인", "2020", "", "813.7", "이38ㄷ", "1", "", "EM0000012348", "13800"),
    ("9788901219943", "마당을 나온 암탉", "황선미 글", "사계절", "2000", "아동", "813.8", "황53ㅁ", "", "", "EM0000012349", "11000"),
    ("9788934972464", "사피엔스", "유발 하라리 지음", "김영사", "2015", "", "909", "하231ㅅ", "", "", "EM0000012350", "22000"),
    ("9788996991342", "미움받을 용기", "기시미 이치로 지음", "인플루엔셜", "2014", "", "189.2", "기58ㅁ", "", "", "EM0000012351", "14900"),
    ("9788937460449", "데미안", "헤르만 헤세 지음", "민음사", "2000", "", "853", "헤53ㄷ", "", "3", "EM0000012352", "8000"),
    ("9788972756194", "나미야 잡화점의 기적", "히가시노 게이고 지음", "현대문학", "2012", "", "833.6", "히12ㄴ", "", "", "EM0000012353", "14800"),
    ("9788983920775", "해리 포터와 마법사의 돌", "J.K. 롤링 지음", "문학수첩", "2019", "아동", "843", "롤29ㅎ", "1", "", "EM0000012354", "12500"),
    ("9788949190433", "한국사 편지", "박은봉 글", "책과함께어린이", "2009", "참고", "911", "박67ㅎ", "1", "", "EM0000012355", "13000"),
    ("9788932917245", "어린 왕자", "앙투안 드 생텍쥐페리 지음", "열린책들", "2015", "", "863", "생84ㅇ", "", "", "EM0000012356", "9800"),
]


def record(fields, encoding):
    directory, data, pos = b"", b"", 0
    for tag, content in fields:
        c = content.replace("$", "\x1f").encode(encoding) + b"\x1e"
        directory += tag.encode() + b"%04d%05d" % (len(c), pos)
        data += c
        pos += len(c)
    directory += b"\x1e"
    base = 24 + len(directory)
    total = base + pos + 1
    return b"%05dnam  22%05d a 4500" % (total, base) + directory + data + b"\x1d"


def marc(encoding):
    out = b""
    for n, (isbn, title, author, pub, year, loc, cls, mark, vol, copy, reg, price) in enumerate(BOOKS, 1):
        holding = "  $l" + reg + ("$c" + copy if copy else "") + ("$f" + loc if loc else "")
        call = "  $a" + cls + "$b" + mark + ("$c" + vol if vol else "")
        out += record([
            ("001", "KSM%09d" % n),
            ("008", "%s s%s    ulk           000 f kor  " % ("240315", year)),
            ("020", "  $a" + isbn + "$c" + price),
            ("049", holding),
            ("090", call),
            ("245", "00$a" + title + " /$d" + author),
            ("260", "  $a서울 :$b" + pub + ",$c" + year),
            ("300", "  $a320 p. ;$c21 cm"),
        ], encoding)
    return out


# Titles of a delivery in several copies. Each copy is (registration number, volume, copy, location);
# "field" lists the copies as groups in one 049 field, "fields" as one 049 field per copy, and a
# title without copies has no 049 at all.
COPIES = [
    # isbn, title, author, publisher, year, class, author mark, volume (090 $c), layout, copies
    ("9788936433598", "아몬드", "손원평 지음", "창비", "2017", "813.7", "손66ㅇ", "", "field",
     [("EM0000020001", "", "c.1", ""), ("EM0000020002", "", "c.2", ""), ("EM0000020003", "", "c.3", "")]),
    ("9788954651134", "82년생 김지영", "조남주 지음", "민음사", "2016", "813.7", "조192ㅍ", "", "fields",
     [("EM0000020004", "", "c.1", ""), ("EM0000020005", "", "c.2", "")]),
    ("9788983920775", "해리 포터와 마법사의 돌", "J.K. 롤링 지음", "문학수첩", "2019", "843", "롤29ㅎ", "1", "field",
     [("EM0000020006", "1", "", "아동"), ("EM0000020007", "2", "", "")]),
    ("9788932473901", "채식주의자", "한강 지음", "창비", "2022", "813.7", "한13ㅊ", "", "field",
     [("EM0000020008", "", "", "")]),
    ("9788932917245", "어린 왕자", "앙투안 드 생텍쥐페리 지음", "열린책들", "2015", "863", "생84ㅇ", "", "field", []),
    ("9788949190433", "한국사 편지", "박은봉 글", "책과함께어린이", "2009", "911", "박67ㅎ", "", "fields",
     [("EM0000020009", "", "c.1", "참고"), ("EM0000020010", "", "c.2", ""), ("EM0000020011", "", "c.3", "")]),
]


def holding(copy):
    reg, vol, number, loc = copy
    return "$l" + reg + ("$v" + vol if vol else "") + ("$c" + number if number else "") + ("$f" + loc if loc else "")


def copies_marc(encoding):
    out = b""
    for n, (isbn, title, author, pub, year, cls, mark, vol, layout, copies) in enumerate(COPIES, 1):
        fields = [("001", "KSM%09d" % (100 + n)), ("020", "  $a" + isbn)]
        if layout == "field" and copies:
            fields.append(("049", "0 " + "".join(holding(c) for c in copies)))
        elif layout == "fields":
            fields += [("049", "0 " + holding(c)) for c in copies]
        fields += [
            ("090", "  $a" + cls + "$b" + mark + ("$c" + vol if vol else "")),
            ("245", "00$a" + title + " /$d" + author),
            ("260", "  $a서울 :$b" + pub + ",$c" + year),
        ]
        out += record(fields, encoding)
    return out


def rows():
    return [[b[0], b[1], b[2], b[3], b[5], b[6], b[7], b[8], b[9], b[10]] for b in BOOKS]


TITLES = ["ISBN", "도서명", "저자", "출판사", "별치기호(049$f)", "분류번호(090$a)", "저자기호(090$b)",
          "권차번호(090$c)", "복본(049$c)", "등록번호(049$l)"]


def main():
    os.makedirs(HERE, exist_ok=True)
    with open(os.path.join(HERE, "delivery_utf8.mrc"), "wb") as f:
        f.write(marc("utf-8"))
    with open(os.path.join(HERE, "delivery_cp949.mrc"), "wb") as f:
        f.write(marc("cp949"))
    with open(os.path.join(HERE, "copies_utf8.mrc"), "wb") as f:
        f.write(copies_marc("utf-8"))
    with open(os.path.join(HERE, "copies_cp949.mrc"), "wb") as f:
        f.write(copies_marc("cp949"))
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Sheet1"
    ws.append(TITLES)
    for r in rows():
        ws.append(r)
    wb.save(os.path.join(HERE, "label_worklist.xlsx"))
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for c, t in enumerate(TITLES):
        sheet.write(0, c, t)
    for r, row in enumerate(rows(), 1):
        for c, v in enumerate(row):
            sheet.write(r, c, v)
    book.save(os.path.join(HERE, "label_worklist.xls"))


if __name__ == "__main__":
    main()
