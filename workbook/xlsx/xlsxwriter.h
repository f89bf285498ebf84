#pragma once

#include "workbook/sheettable.h"
#include "xlsxpackagefile.h"

// Writes a new Office Open XML workbook (.xlsx) with one worksheet holding a table.
class XlsxWriter
{
public:
    static XlsxParts workbookParts(const SheetTable &table, const QString &sheetName);
};
