#pragma once

#include "workbook/sheettable.h"
#include "xlsxpackagefile.h"

// Writes a table into an existing .xlsx package: above the rows of its sheet named `sheetName`
// (rows, cells, dimension, merged cells, hyperlinks, selection, conditional formats, validations
// and formulas within it move down), or into a new sheet of that name after the last one. Shared
// strings and styles gain entries after their own; every other part stays byte for byte.
// With `replace`, a sheet of that name holds the table alone instead, in its place (its own
// relationships go with its old rows).
class XlsxWorkbookUpdate
{
public:
    static bool update(XlsxParts &parts, const SheetTable &table, const QString &sheetName, QString *error,
                       bool replace = false);
};
