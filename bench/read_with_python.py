#!/usr/bin/python3
"""Reads every cell of the first worksheet to text with openpyxl (read-only mode) or xlrd and
prints the CPU time of the reading alone (interpreter start and imports left out), best of RUNS,
the same measure sheetreader_bench gives. Usage: read_with_python.py FILE [RUNS]"""
import sys
import time

import openpyxl
import xlrd


def read(path):
    count = 0
    if path.endswith(".xlsx"):
        book = openpyxl.load_workbook(path, read_only=True, data_only=True)
        for r in book.worksheets[0].iter_rows(values_only=True):
            count += len([str(v).strip() for v in r if v is not None])
        book.close()
    else:
        book = xlrd.open_workbook(path)
        sheet = book.sheet_by_index(0)
        for r in range(sheet.nrows):
            count += len([str(v).strip() for v in sheet.row_values(r)])
    return count


path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
best = None
for _ in range(runs):
    start = time.process_time()
    cells = read(path)
    spent = time.process_time() - start
    best = spent if best is None else min(best, spent)
print("%.0f ms cpu, %d cells" % (best * 1000, cells))
