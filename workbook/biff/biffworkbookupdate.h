#pragma once

#include "workbook/sheettable.h"

#include <QByteArray>
#include <QString>

// Writes a table into an existing Excel 97-2003 workbook: above the rows of its sheet named
// `sheetName`, or into a new sheet of that name after the last one. Every other sheet, stream and
// storage is copied as it was; shared strings, fonts and XFs are added after the workbook's own
// (XFCRC kept consistent, palette untouched); only absolute stream positions (BOUNDSHEET, INDEX,
// EXTSST) change. Sheet 1 is selected. Password-protected and damaged workbooks are refused.
// With `replace`, a sheet of that name holds the table alone instead, in its place.
class BiffWorkbookUpdate
{
public:
    static bool update(const QByteArray &file, const SheetTable &table, const QString &sheetName, QByteArray *result,
                       QString *error, bool replace = false);
};
