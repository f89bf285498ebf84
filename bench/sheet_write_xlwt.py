#!/usr/bin/python3
"""python3-xlwt writing the benchmark's cells: prints the seconds spent building and saving the workbook."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xlwt  # noqa: E402
from sheet_write_cells import TITLES, row  # noqa: E402

rows, path = int(sys.argv[1]), sys.argv[2]
data = [row(r) for r in range(1, rows + 1)]
start = time.perf_counter()
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('ResultSheet')
for c, t in enumerate(TITLES):
    sheet.write(0, c, t)
for r, cells in enumerate(data, 1):
    out = sheet.row(r)
    for c, v in enumerate(cells):
        out.write(c, v)
book.save(path)
print('%.3f' % (time.perf_counter() - start))
