/*
 * Reads one worksheet part into rows. read() tries XlsxSheetScanner first and uses
 * readWithXmlReader only when the scanner answers NotTaken; a scanner failure is final. Both paths
 * feed one XlsxCells in document order with startRow, startCell, setValue and endRow, and
 * XlsxCells calls the row handler. The parser itself only passes raw attribute bytes and texts.
 * inlineText gathers the text of an <is> element for the reader path.
 */
#include "xlsxsheet.h"

#include "xlsxcells.h"
#include "xlsxpackagereader.h"
#include "xlsxsheetscanner.h"
#include "workbook/xlsx/xmltext.h"

namespace {

using L = QLatin1StringView;

// The text of an inline string: its <t> parts, also inside rich-text runs, without phonetic runs.
// Iterative, so that runs nested a hundred thousand deep cannot exhaust the stack.
QString inlineText(QXmlStreamReader &xml)
{
    QString text;
    // depth counts open elements below <is> other than t and rPh. The end tag met at depth 0 is
    // </is> itself, and the reader is left on it.
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // elementText consumes through </t>; skipCurrentElement drops an <rPh> whole,
            // including nested content.
            if (xml.name() == L("t"))
                text += XmlText::elementText(xml);
            else if (xml.name() == L("rPh"))
                xml.skipCurrentElement();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement && depth-- == 0) {
            break; // </is>
        }
    }
    return text;
}

} // namespace

XlsxSheet::XlsxSheet(const XlsxReader::Workbook &book, int maxColumns) : m_book(book), m_maxColumns(maxColumns) { }

bool XlsxSheet::read(const QByteArray &data, const SheetReader::SizeHandler &onSize,
                     const SheetReader::RowHandler &onRow)
{
    XlsxSheetScanner scanner(m_book, m_maxColumns);
    switch (scanner.read(data, onSize, onRow)) {
    case XlsxSheetScanner::Result::Done: return true;
    case XlsxSheetScanner::Result::Failed: m_error = scanner.errorString(); return false;
    case XlsxSheetScanner::Result::NotTaken: break;
    }
    // The scanner answers NotTaken only before any row has gone out, so starting over does not
    // repeat rows.
    return readWithXmlReader(data, onSize, onRow);
}

bool XlsxSheet::readWithXmlReader(const QByteArray &data, const SheetReader::SizeHandler &onSize,
                                  const SheetReader::RowHandler &onRow)
{
    XlsxXml xml(data);
    XlsxCells cells(m_book, m_maxColumns, onRow);
    int sizeHint = 0;
    auto failed = [&] {
        m_error = cells.error();
        // An empty cells error means the row handler asked to stop, and the lambda then returns
        // true as success.
        return m_error.isEmpty(); // stopped by the handler: not a failure
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.next();
        // The offset is handed over before each token so that errors from cells can name the
        // position.
        cells.setPosition(xml.characterOffset());
        // A </row> only ends a row that cells has open; a stray one is ignored.
        if (token == QXmlStreamReader::EndElement && cells.inRow() && xml.name() == L("row")) {
            if (!cells.endRow())
                return failed();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        // <c> outside an open row is ignored. Attributes are copied before the children are read,
        // because reading moves the reader on.
        if (name == L("c") && cells.inRow()) {
            const QXmlStreamAttributes attrs = xml.attributes();
            const QByteArray type = attrs.value(L("t")).toLatin1();
            // A missing s reads as style 0.
            const int style = attrs.value(L("s")).toInt();
            if (!cells.startCell(attrs.value(L("r")).toLatin1()))
                return failed();
            QString value;
            bool inlineString = false;
            // readNextStartElement returns false at </c>. A later <v> or <is> replaces an earlier
            // one.
            while (xml.readNextStartElement()) {
                if (xml.name() == L("v")) {
                    value = XmlText::elementText(xml);
                } else if (xml.name() == L("is")) {
                    value = inlineText(xml);
                    inlineString = true;
                } else {
                    xml.skipCurrentElement(); // the formula, extensions
                }
            }
            if (!cells.setValue(type, style, value, inlineString))
                return failed();
        } else if (name == L("row")) {
            if (!cells.startRow(xml.attributes().value(L("r")).toLatin1()))
                return failed();
        } else if (name == L("dimension")) {
            // Only the part after ':' counts, and a ref without a colon is used whole, since
            // indexOf gives -1. The parsed row plus one becomes the size hint.
            const QByteArray ref = xml.attribute(L("ref")).toLatin1();
            int column = 0, row = 0;
            if (XlsxCells::parseReference(QByteArrayView(ref).sliced(ref.indexOf(':') + 1), &column, &row))
                sizeHint = row + 1;
        } else if (name == L("sheetData") && onSize) {
            onSize(sizeHint);
        }
    }
    if (xml.hasError()) {
        m_error = QStringLiteral("위치 %1: %2").arg(xml.characterOffset()).arg(xml.errorString());
        return false;
    }
    return true;
}
