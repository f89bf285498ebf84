#!/usr/bin/python3
"""Prints a workbook as JSON through independent readers: xlrd for .xls, openpyxl for .xlsx.

Usage: dump_workbook.py FILE [xls|xlsx]   or   dump_workbook.py --summary FILE.xls
Output: {"sheets": [{"name", "selected", "rows": [[cell, ...], ...], "merged": [...], "widths": {...}}]}
A cell is [type, value, background, font colour, bold, italic, number format] with type "n", "s",
"f" (formula), "b" (blank) or "e"; colours as RRGGBB or null.
"""
import json
import sys


def dump_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sh in book.sheets():
        rows = []
        for r in range(sh.nrows):
            row = []
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                bg = None
                if xf.background.fill_pattern == 1:
                    rgb = book.colour_map.get(xf.background.pattern_colour_index)
                    bg = '%02X%02X%02X' % rgb if rgb else None
                fg = book.colour_map.get(font.colour_index)
                fg = '%02X%02X%02X' % fg if fg else None
                kind = {xlrd.XL_CELL_NUMBER: 'n', xlrd.XL_CELL_TEXT: 's', xlrd.XL_CELL_BLANK: 'b',
                        xlrd.XL_CELL_EMPTY: 'b', xlrd.XL_CELL_BOOLEAN: 'n'}.get(cell.ctype, 'e')
                fmt = book.format_map[xf.format_key].format_str
                row.append([kind, cell.value, bg, fg, bool(font.bold), bool(font.italic), fmt])
            rows.append(row)
        widths = {str(c): info.width for c, info in sh.colinfo_map.items()}
        sheets.append({'name': sh.name, 'selected': bool(sh.sheet_selected), 'rows': rows,
                       'merged': [list(m) for m in sh.merged_cells], 'widths': widths})
    return sheets


def dump_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheets = []
    for index, sh in enumerate(book.worksheets):
        rows = []
        for cells in sh.iter_rows():
            row = []
            for cell in cells:
                v = cell.value
                if v is None:
                    kind = 'b'
                    v = ''
                elif isinstance(v, str) and v.startswith('='):
                    kind = 'f'
                elif isinstance(v, str):
                    kind = 's'
                elif isinstance(v, (int, float)):
                    kind = 'n'
                    v = float(v)
                else:
                    kind = 'e'
                    v = str(v)
                bg = None
                if cell.fill is not None and cell.fill.fill_type == 'solid':
                    bg = (cell.fill.fgColor.rgb or '')[-6:] or None
                fg = cell.font.color.rgb[-6:] if cell.font and cell.font.color and isinstance(cell.font.color.rgb, str) else None
                row.append([kind, v, bg, fg, bool(cell.font.b), bool(cell.font.i), cell.number_format])
            rows.append(row)
        widths = {k: d.width for k, d in sh.column_dimensions.items() if d.width}
        sheets.append({'name': sh.title, 'selected': index == book.active.parent.worksheets.index(book.active),
                       'rows': rows, 'merged': [str(m) for m in sh.merged_cells.ranges], 'widths': widths})
    return sheets


def summary(path):
    """Row count and last row of every sheet, values only (fast for large sheets)."""
    import xlrd
    book = xlrd.open_workbook(path, on_demand=True)
    out = []
    for sh in book.sheets():
        last = [[{xlrd.XL_CELL_NUMBER: 'n', xlrd.XL_CELL_TEXT: 's'}.get(c.ctype, 'b'), c.value]
                for c in sh.row(sh.nrows - 1)] if sh.nrows else []
        out.append({'name': sh.name, 'nrows': sh.nrows, 'last': last})
    return out


def main():
    if sys.argv[1] == '--summary':
        json.dump({'sheets': summary(sys.argv[2])}, sys.stdout, ensure_ascii=False)
        return
    path = sys.argv[1]
    kind = sys.argv[2] if len(sys.argv) > 2 else ('xlsx' if path.lower().endswith('.xlsx') else 'xls')
    sheets = dump_xls(path) if kind == 'xls' else dump_xlsx(path)
    json.dump({'sheets': sheets}, sys.stdout, ensure_ascii=False)


if __name__ == '__main__':
    main()
