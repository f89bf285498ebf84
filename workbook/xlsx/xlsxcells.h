#pragma once

#include "xlsxreader.h"

// Turns the rows and cells that a worksheet parser finds into the rows the reader hands out: row
// and column numbering (a row or cell without r= follows the one before; rows out of order keep
// their place in the document), the cell value by its type and style, the column cap. Shared by
// the two worksheet parsers so that they agree to the letter.
class XlsxCells
{
public:
    XlsxCells(const XlsxReader::Workbook &book, int maxColumns, const SheetReader::RowHandler &onRow);

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // r= of a <row> (1-based; empty when absent). False with error() on a number past the sheet.
    bool startRow(QByteArrayView r);
    // r= of a <c> ("B12"; empty when absent). False on a reference past the sheet.
    bool startCell(QByteArrayView r);
    // The cell's <v> or inline string, with its t= and s=.
    bool setValue(QByteArrayView type, int style, const QString &value, bool inlineString);
    // A plain number cell (no t= or t="n") read straight from its <v> bytes.
    bool setNumber(int style, QByteArrayView value);
    // Hands out the row when it holds a value. False when the handler asked to stop.
    bool endRow();
    bool inRow() const { return m_inRow; }

    QString error() const { return m_error; }
    void setPosition(qint64 position) { m_position = position; }

    // "BC12" -> column 54 (0-based), row 11; false on a reference outside the sheet.
    static bool parseReference(QByteArrayView ref, int *column, int *row);

private:
    bool fail(const QString &message);
    void store(const QString &text);

    const XlsxReader::Workbook &m_book;
    int m_maxColumns;
    const SheetReader::RowHandler &m_onRow;
    QString m_error;
    qint64 m_position = 0;
    int m_nextRow = 0, m_lastEmitted = -1, m_rowIndex = 0, m_column = 0, m_nextColumn = 0;
    bool m_inRow = false, m_rowUsed = false;
    QStringList m_cells;
};
