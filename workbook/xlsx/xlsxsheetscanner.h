#pragma once

#include "xlsxreader.h"

class XlsxCells;

// A scanner for the UTF-8 worksheet part of an .xlsx package: it walks <sheetData> (rows, cells,
// values, inline strings with their runs; comments, CDATA, character and entity references) over
// the bytes without building a general XML tree, every step bounds-checked. What it does not take
// on, it leaves to QXmlStreamReader (NotTaken): another encoding, a document type declaration, a
// reference inside the attributes it reads.
class XlsxSheetScanner
{
public:
    enum class Result { Done, Failed, NotTaken };

    XlsxSheetScanner(const XlsxReader::Workbook &book, int maxColumns) : m_book(book), m_maxColumns(maxColumns) { }
    Result read(const QByteArray &xml, const SheetReader::SizeHandler &onSize, const SheetReader::RowHandler &onRow);
    QString errorString() const { return m_error; }

private:
    struct Tag;
    enum class Step { Ok, Failed, NotTaken, Stopped };

    Step nextTag(Tag *tag);
    Step skipElement();
    Step readText(QByteArray *raw);
    Step readCell(XlsxCells &cells, const Tag &c);
    Step readInline(QString *text);
    Step readRows(XlsxCells &cells);
    Step truncated();

    const XlsxReader::Workbook &m_book;
    int m_maxColumns;
    const char *m_begin = nullptr;
    const char *m_p = nullptr;
    const char *m_end = nullptr;
    QString m_error;
    QByteArray m_raw;
};
