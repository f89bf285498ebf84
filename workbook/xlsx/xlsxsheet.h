#pragma once

#include "xlsxreader.h"

// Streams the rows of one worksheet part (<sheetData>) into cell texts. A scanner made for the
// worksheet's small grammar reads UTF-8 parts (nearly all; it is several times faster); anything
// it does not take on (another encoding, a document type declaration) goes through
// QXmlStreamReader. Both feed XlsxCells, so they give the same rows. <dimension> is read only as
// a size hint and never trusted for memory.
class XlsxSheet
{
public:
    XlsxSheet(const XlsxReader::Workbook &book, int maxColumns);
    bool read(const QByteArray &xml, const SheetReader::SizeHandler &onSize, const SheetReader::RowHandler &onRow);
    QString errorString() const { return m_error; }

    // The QXmlStreamReader path alone (tests compare the two).
    bool readWithXmlReader(const QByteArray &xml, const SheetReader::SizeHandler &onSize,
                           const SheetReader::RowHandler &onRow);

private:
    const XlsxReader::Workbook &m_book;
    int m_maxColumns;
    QString m_error;
};
