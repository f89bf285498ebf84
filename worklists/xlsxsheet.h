#pragma once

#include "xlsxreader.h"

// Streams the rows of one worksheet part (<sheetData>) into cell texts. Rows and cells without an
// r= reference follow the one before; rows out of order keep their place in the document.
// <dimension> is read only as a size hint and never trusted for memory.
class XlsxSheet
{
public:
    XlsxSheet(const XlsxReader::Workbook &book, int maxColumns);
    bool read(const QByteArray &xml, const SheetReader::SizeHandler &onSize, const SheetReader::RowHandler &onRow);
    QString errorString() const { return m_error; }

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // "BC12" -> column 54 (0-based), row 11; false on a reference outside the sheet.
    static bool parseReference(QStringView ref, int *column, int *row);

private:
    const XlsxReader::Workbook &m_book;
    int m_maxColumns;
    QString m_error;
};
