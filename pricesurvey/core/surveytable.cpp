/*
 * Stores the data rows in a vector, so every accessor maps grid row r to element r-1 through
 * find(), which rejects the header and rows past the end. Reads of a missing row give empty
 * values; only apply() treats a missing row as an error.
 */
#include "surveytable.h"

#include "surveylist.h"

#include <stdexcept>

void SurveyTable::appendRow(const QStringList &cells, bool checked)
{
    Row row{cells, checked, {}};
    // Shorter cell lists are padded to twelve so any column below twelve can be read and written;
    // longer lists are kept as given.
    while (row.cells.size() < SurveyList::ColumnCount)
        row.cells << QString();
    m_rows.push_back(std::move(row));
}

const SurveyTable::Row *SurveyTable::find(int row) const
{
    return row >= 1 && row < rowCount() ? &m_rows[size_t(row - 1)] : nullptr;
}

QString SurveyTable::cell(int row, int column) const
{
    // Row 0 is not stored: its texts come from the column titles.
    if (row == 0)
        return SurveyList::columnTitles().value(column);
    const Row *r = find(row);
    return r ? r->cells.value(column) : QString();
}

bool SurveyTable::isChecked(int row) const
{
    const Row *r = find(row);
    return r && r->checked;
}

void SurveyTable::setChecked(int row, bool checked)
{
    if (find(row))
        m_rows[size_t(row - 1)].checked = checked;
}

SurveyTable::Look SurveyTable::look(int row, int column) const
{
    const Row *r = find(row);
    return r ? r->looks.value(column) : Look();
}

void SurveyTable::apply(int row, const RowWrites &writes)
{
    if (!find(row))
        throw std::out_of_range("the survey row is no longer in the list");
    Row &r = m_rows[size_t(row - 1)];
    for (const CellWrite &w : writes) {
        // Every write creates the cell's look, even one that only sets text. An invalid foreground
        // keeps the colour an earlier write gave.
        Look &look = r.looks[w.column];
        if (w.foreground.isValid())
            look.foreground = w.foreground;
        if (w.setFont) {
            look.bold = w.bold;
            look.italic = w.italic;
        }
        // Text for a column outside the row's cells is dropped rather than growing the row.
        if (w.setText && w.column >= 0 && w.column < r.cells.size())
            r.cells[w.column] = w.text;
    }
}
