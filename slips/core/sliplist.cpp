/*
 * Reads a workbook through SheetReader into rows of at most seven cells, keeping the reader's
 * error text when reading fails.
 */
#include "slips/core/sliplist.h"

#include "slips/core/slipcolumns.h"
#include "workbook/sheetreader.h"

bool SlipList::read(const QString &path)
{
    m_rows.clear();
    m_error.clear();
    SheetReader reader;
    reader.setMaxColumns(SlipColumns::ColumnCount);
    const bool ok = reader.readFile(path, [this](int row, const QStringList &cells) {
        if (row == 0)
            return true; // the titles
        // Sheet row r lands at index r-1; rows the reader does not deliver are filled with empty
        // lists, so callbacks for rows 1 and 4 leave indices 1 and 2 empty.
        while (m_rows.size() < row - 1)
            m_rows.append(QStringList());
        m_rows.append(cells);
        return true;
    });
    if (!ok)
        m_error = reader.errorString();
    return ok;
}

QString SlipList::cell(int row, int column) const
{
    // Grid row 1 is m_rows[0]; row 0, the titles, is not stored and gives an empty cell.
    if (row < 1 || row > m_rows.size())
        return {};
    const QStringList &cells = m_rows[row - 1];
    return column >= 0 && column < cells.size() ? cells[column] : QString();
}
