#!/usr/bin/python3
"""Writes a delivery list for the slip benchmark: ROWS books in the slip window's column order
(간지번호, ISBN, 도서명, 재고번호, 주문처, 기타1, 기타2), numbers as number cells.
Usage: slips_generate.py OUT.xlsx [ROWS]"""
import sys

import openpyxl

out = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Sheet1")
sheet.append(["간지번호", "ISBN", "도서명", "재고번호", "주문처", "기타1", "기타2"])
for i in range(1, rows + 1):
    sheet.append([i, 9788900000000 + i, "경제개혁이 나라를 살린다 %d" % i, 124000 + i, "oo서점", "", "비고 %d" % (i % 13)])
book.save(out)
