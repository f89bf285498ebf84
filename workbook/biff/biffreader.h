#pragma once

#include "workbook/sheetreader.h"

// Reads the first worksheet of an Excel 97–2003 workbook (BIFF8 records in an OLE2 compound file):
// shared strings, LABELSST, LABEL, RSTRING, NUMBER, RK, MULRK, BOOLERR and FORMULA cells with their
// cached results, dates told by the cell's format. BIFF5 and older, and password-protected
// workbooks, are refused with a message.
class BiffReader
{
public:
    bool read(const QByteArray &file, int maxColumns, const SheetReader::SizeHandler &onSize,
              const SheetReader::RowHandler &onRow);
    // The same for the workbook stream alone, taken out of its compound file.
    bool readWorkbookStream(const QByteArray &stream, int maxColumns, const SheetReader::SizeHandler &onSize,
                            const SheetReader::RowHandler &onRow);
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &message);
    QString m_error;
};
