#!/usr/bin/python3
"""Writes the workbooks the reader's tests use into the folder given as argument, with the
independent writers openpyxl (.xlsx) and xlwt (.xls)."""
import datetime
import os
import sys
import zipfile

import openpyxl
import xlwt

TITLES = ["ISBN", "도서명", "저자", "출판사", "정가", "입고일", "재고"]
BOOKS = [
    [9788912345678, "  도시탐험가들  ", "저자 하나", "비채", 15000, datetime.date(2018, 1, 14), True],
    [9791185264035, "수도원에 간 CEO", None, "다반", 0.5, datetime.datetime(2014, 3, 2, 13, 45), False],
    [None, None, None, None, None, None, None],  # an empty row inside the list
    ["8901095714", "\t로쟈의 인문학 서재\n", "", "웅진씽크빅", -12.25, datetime.date(1999, 12, 31), None],
    [9788901139609, "나의 토익 만점 수기", "x" * 300, "웅진", 1e20, None, "text"],
]


def write_xlsx(path, rows, top_blank=0, extra_sheets=True):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "도서목록"
    for _ in range(top_blank):
        sheet.append([])
    for row in rows:
        sheet.append(row)
    for row in sheet.iter_rows():
        for cell in row:
            if isinstance(cell.value, datetime.datetime):
                cell.number_format = "yyyy-mm-dd hh:mm"
            elif isinstance(cell.value, datetime.date):
                cell.number_format = "yyyy-mm-dd"
    if extra_sheets:
        other = book.create_sheet("다른시트")
        other.append(["not", "this", "sheet"])
        book.active = 1  # the active sheet is not the first one
    book.save(path)


def write_xls(path, rows, top_blank=0):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("도서목록")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    time_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm")
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, datetime.datetime):
                sheet.write(r + top_blank, c, v, time_style)
            elif isinstance(v, datetime.date):
                sheet.write(r + top_blank, c, v, date_style)
            else:
                sheet.write(r + top_blank, c, v)
    other = book.add_sheet("다른시트")
    other.write(0, 0, "not this sheet")
    book.active_sheet = 1
    book.save(path)


def write_broken_xlsx(path, good):
    """A copy of `good` whose worksheet breaks off in the middle of its fifth row."""
    with zipfile.ZipFile(good) as src, zipfile.ZipFile(path, "w") as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                cut = data.index(b'<row r="5"')
                data = data[: cut + 40]
            dst.writestr(item, data)


def main():
    out = sys.argv[1]
    rows = [TITLES] + BOOKS
    write_xlsx(os.path.join(out, "books.xlsx"), rows)
    write_xls(os.path.join(out, "books.xls"), rows)
    write_xlsx(os.path.join(out, "below.xlsx"), rows, top_blank=3)
    write_xls(os.path.join(out, "below.xls"), rows, top_blank=3)
    write_xlsx(os.path.join(out, "notitle.xlsx"), BOOKS, extra_sheets=False)
    write_xlsx(os.path.join(out, "titleonly.xlsx"), [TITLES], extra_sheets=False)
    write_xls(os.path.join(out, "titleonly.xls"), [TITLES])
    many = [TITLES] + [[9788900000000 + i, "책 %d" % i, "저자", "출판사", 1000 + i] for i in range(1, 5001)]
    write_xlsx(os.path.join(out, "many.xlsx"), many, extra_sheets=False)
    write_broken_xlsx(os.path.join(out, "broken.xlsx"), os.path.join(out, "books.xlsx"))


if __name__ == "__main__":
    main()
