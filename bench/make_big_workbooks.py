#!/usr/bin/python3
"""Writes the benchmark workbooks: ROWS rows x 10 columns of book data (ISBNs stored as numbers,
Korean titles, prices, dates), as .xlsx (openpyxl) and .xls (xlwt). Usage: make_big_workbooks.py DIR [ROWS]"""
import datetime
import html
import os
import re
import sys
import zipfile

import openpyxl
import xlwt

out = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
titles = ["ISBN", "도서명", "저자", "출판사", "정가", "입고일", "수량", "분류", "비고", "번호"]


def row(i):
    return [9788900000000 + i, "도서 제목 %d 권" % (i % 5000), "저자%d" % (i % 700), "출판사%d" % (i % 90),
            10000 + (i % 300) * 100, datetime.date(2018, 1, 1) + datetime.timedelta(days=i % 1000),
            i % 7 + 1, "%03d.%d" % (i % 1000, i % 10), "  비고 %d  " % (i % 13), i]


book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("목록")
sheet.append(titles)
for i in range(1, rows + 1):
    sheet.append(row(i))
book.save(os.path.join(out, "big-inline.xlsx"))


def to_shared_strings(src, dst):
    """openpyxl writes inline strings; Excel and LibreOffice keep texts in the shared strings part.
    Rewrites the package the way they would, UTF-8 text and all."""
    strings, index = [], {}

    def shared(m):
        text = html.unescape(m.group(2))
        if text not in index:
            index[text] = len(strings)
            strings.append(text)
        return '<c r="%s" t="s"><v>%d</v></c>' % (m.group(1), index[text])

    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                data = re.sub(r'<c r="([A-Z]+[0-9]+)" t="inlineStr"><is><t[^>]*>(.*?)</t></is></c>', shared,
                              data.decode("utf-8")).encode("utf-8")
            elif item.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace(b"</Relationships>",
                                    ('<Relationship Id="rIdSst" Type="%s" Target="sharedStrings.xml"/></Relationships>' % rel).encode())
            elif item.filename == "[Content_Types].xml":
                data = data.replace(b"</Types>", b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                                    b'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
            zout.writestr(item.filename, data)
        sst = "".join('<si><t xml:space="preserve">%s</t></si>' % html.escape(t, quote=False) for t in strings)
        zout.writestr("xl/sharedStrings.xml", '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="%d" '
                      'uniqueCount="%d">%s</sst>' % (main, len(strings), len(strings), sst))


to_shared_strings(os.path.join(out, "big-inline.xlsx"), os.path.join(out, "big.xlsx"))

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("목록")
date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
for c, t in enumerate(titles):
    ws.write(0, c, t)
for i in range(1, rows + 1):
    for c, v in enumerate(row(i)):
        ws.write(i, c, v, date_style) if isinstance(v, datetime.date) else ws.write(i, c, v)
wb.save(os.path.join(out, "big.xls"))
