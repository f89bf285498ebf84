/*
 * Keeps list rows in memory, each with the list's column count and a three-state colour, so that a
 * run without the window can read a sheet, mark rows and write it back as the grid would. Rows are
 * numbered from 1 outside and from 0 in m_rows. Every accessor checks the row range; out of range,
 * reads answer empty or unmarked and writes do nothing.
 */
#include "inspection/core/inspectiontable.h"

#include "inspection/core/inspectionlist.h"
#include "workbook/sheetreader.h"

QString InspectionTable::cell(int row, int column) const
{
    if (row < 1 || row > rowCount())
        return QString();
    return m_rows[size_t(row - 1)].cells.value(column);
}

void InspectionTable::setCell(int row, int column, const QString &text)
{
    if (row < 1 || row > rowCount() || column < 0 || column >= InspectionList::ColumnCount)
        return;
    m_rows[size_t(row - 1)].cells[column] = text;
}

bool InspectionTable::isMarked(int row) const
{
    return row >= 1 && row <= rowCount() && m_rows[size_t(row - 1)].colour == Colour::Marked;
}

void InspectionTable::setMarked(int row, bool marked)
{
    if (row >= 1 && row <= rowCount())
        m_rows[size_t(row - 1)].colour = marked ? Colour::Marked : Colour::Unmarked;
}

void InspectionTable::clear() { m_rows.clear(); }

void InspectionTable::appendRow(const QStringList &cells)
{
    Row row;
    // Truncates or pads to exactly ColumnCount cells, so setCell and savedTable can index any list
    // column.
    row.cells = cells.mid(0, InspectionList::ColumnCount);
    while (row.cells.size() < InspectionList::ColumnCount)
        row.cells.append(QString());
    m_rows.push_back(std::move(row));
}

bool InspectionTable::appendSheet(const QString &path, QString *error)
{
    SheetReader reader;
    reader.setMaxColumns(InspectionList::ColumnCount);
    int next = 1; // sheet row 1 holds the titles
    const bool ok = reader.readFile(path, [&](int row, const QStringList &cells) {
        // Rows before `next` are skipped; at first that is the title row 1.
        if (row < next)
            return true;
        // Missing sheet rows become empty rows, so each list row is its sheet row minus one. With
        // sheet rows 2 and 5 read, list rows 1 to 4 are made, of which 2 and 3 are empty.
        for (; next < row; ++next)
            appendRow({});
        appendRow(cells);
        next = row + 1;
        return true;
    });
    if (!ok && error)
        *error = reader.errorString();
    return ok;
}

SheetTable InspectionTable::savedTable() const
{
    SheetTable table;
    table.columnWidths = InspectionList::columnWidths();
    const QStringList titles = InspectionList::columnTitles();
    table.rows.resize(m_rows.size() + 1);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        auto &out = table.rows[r];
        out.reserve(size_t(InspectionList::ColumnCount));
        for (int c = 0; c < InspectionList::ColumnCount; ++c) {
            SheetCellFormat f;
            f.textCell = InspectionList::isTextColumn(c);
            if (r > 0) {
                const Colour colour = m_rows[r - 1].colour;
                // A row never marked or unmarked keeps the default background. The title row gets
                // only the text-column format, with no colour or alignment.
                if (colour != Colour::None)
                    f.background =
                        colour == Colour::Marked ? InspectionList::markColour() : InspectionList::unmarkedColour();
                f.align =
                    InspectionList::isCentred(c) ? SheetCellFormat::Align::Center : SheetCellFormat::Align::General;
            }
            out.push_back({r == 0 ? titles[c] : m_rows[r - 1].cells[c], table.addFormat(f)});
        }
    }
    return table;
}
