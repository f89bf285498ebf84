#!/usr/bin/python3
"""Reads the first worksheet of a workbook with xlrd (.xls) or openpyxl (.xlsx), the independent
readers the tests compare ours with, and prints its cell texts as JSON:
{"rows": [[row index from 0, [cell texts]], ...]} or {"error": "..."}.

Cell texts follow the work lists' rules: numbers with 15 significant digits in plain decimal form,
date cells as yyyy-mm-dd (with hh:mm:ss when they hold a time), booleans TRUE/FALSE, errors as their
code text, leading and trailing characters of code 32 and below removed. Only rows holding a value
are listed; each row runs to its last cell holding a value."""
import datetime
import json
import sys


def number_text(v):
    v = float(v)
    if v == 0:
        return "0"
    mantissa, exponent = ("%.14e" % v).split("e")
    exponent = int(exponent)
    negative = mantissa.startswith("-")
    digits = mantissa.lstrip("-").replace(".", "").rstrip("0") or "0"
    whole = exponent + 1
    if whole <= 0:
        out = "0." + "0" * -whole + digits
    elif whole >= len(digits):
        out = digits + "0" * (whole - len(digits))
    else:
        out = digits[:whole] + "." + digits[whole:]
    return ("-" if negative else "") + out


def date_text(serial, date1904):
    if not serial >= 0 or serial >= 2958466:
        return number_text(serial)
    seconds = int(round(serial * 86400.0))
    days, second_of_day = divmod(seconds, 86400)
    time = "%02d:%02d:%02d" % (second_of_day // 3600, second_of_day // 60 % 60, second_of_day % 60)
    if days == 0 and not date1904:
        return time
    if date1904:
        date = datetime.date(1904, 1, 1) + datetime.timedelta(days=days)
    elif days == 60:
        return number_text(serial)
    else:
        date = datetime.date(1899, 12, 31 if days < 60 else 30) + datetime.timedelta(days=days)
    text = date.isoformat()
    return text + " " + time if second_of_day else text


def duration_text(days):
    """Elapsed time in hours past 24, as [h]:mm:ss shows it."""
    if not abs(days) < 3652500:
        return number_text(days)
    total = int(round(abs(days) * 86400.0))
    sign = "-" if days < 0 and total > 0 else ""
    return "%s%d:%02d:%02d" % (sign, total // 3600, total // 60 % 60, total % 60)


def is_elapsed_format(code):
    """Whether the first time part of a format code is [h], [m] or [s] (quoted text skipped)."""
    i = 0
    while i < len(code):
        c = code[i]
        if c == '"':
            end = code.find('"', i + 1)
            i = len(code) if end < 0 else end + 1
            continue
        if c in "\\_*":
            i += 2
            continue
        if c == "[":
            end = code.find("]", i)
            inner = code[i + 1 : end if end >= 0 else len(code)].lower()
            if inner and inner[0] in "hms" and inner == inner[0] * len(inner):
                return True
            i = len(code) if end < 0 else end + 1
            continue
        if c.lower() in "dmyhs":
            return False
        i += 1
    return False


def trimmed(text):
    begin, end = 0, len(text)
    while begin < end and ord(text[begin]) <= 32:
        begin += 1
    while end > begin and ord(text[end - 1]) <= 32:
        end -= 1
    return text[begin:end]


def finish(rows):
    out = []
    for index, cells in rows:
        last = max((i for i, c in enumerate(cells) if c is not None), default=-1)
        if last >= 0:
            out.append([index, [trimmed(c) if c is not None else "" for c in cells[: last + 1]]])
    return out


def read_xls(path):
    import xlrd

    try:
        book = xlrd.open_workbook(path, formatting_info=True)
    except Exception:
        book = xlrd.open_workbook(path)

    def elapsed(cell):
        try:
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key]
        except Exception:
            return False
        return fmt.format_key == 46 or is_elapsed_format(fmt.format_str)

    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        cells = []
        for cell in sheet.row(r):
            t, v = cell.ctype, cell.value
            if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) or (t == xlrd.XL_CELL_TEXT and v == ""):
                cells.append(None)
            elif t == xlrd.XL_CELL_TEXT:
                cells.append(v)
            elif t == xlrd.XL_CELL_NUMBER:
                cells.append(number_text(v))
            elif t == xlrd.XL_CELL_DATE:
                cells.append(duration_text(v) if elapsed(cell) else date_text(v, book.datemode == 1))
            elif t == xlrd.XL_CELL_BOOLEAN:
                cells.append("TRUE" if v else "FALSE")
            else:
                cells.append(xlrd.error_text_from_code.get(v, "#N/A"))
        rows.append((r, cells))
    return finish(rows)


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils.datetime import to_excel

    book = openpyxl.load_workbook(path, data_only=True)
    sheet = book.worksheets[0]
    date1904 = book.epoch.year == 1904
    rows = []
    for row in sheet.iter_rows():
        if not row:
            continue
        cells = []
        for cell in row:
            v = cell.value
            if v is None or v == "":
                cells.append(None)
            elif isinstance(v, bool):
                cells.append("TRUE" if v else "FALSE")
            elif isinstance(v, (int, float)):
                cells.append(number_text(v))
            elif isinstance(v, datetime.timedelta):
                cells.append(duration_text(v.total_seconds() / 86400.0))
            elif isinstance(v, datetime.time):
                cells.append("%02d:%02d:%02d" % (v.hour, v.minute, v.second))
            elif isinstance(v, (datetime.datetime, datetime.date)):
                cells.append(date_text(to_excel(v, book.epoch), date1904))
            else:
                cells.append(str(v))
        rows.append((row[0].row - 1, cells))
    return finish(rows)


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        head = f.read(8)
    try:
        rows = read_xlsx(path) if head.startswith(b"PK") else read_xls(path)
        print(json.dumps({"rows": rows}, ensure_ascii=False))
    except Exception as e:  # the tests only need to know that the reader refused the file
        print(json.dumps({"error": "%s: %s" % (type(e).__name__, e)}))


if __name__ == "__main__":
    main()
