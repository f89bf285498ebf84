/*
 * Presents the work-list model as the scan's rows, passing each call straight through to it; a
 * row's mark is the background colour of its cells.
 */
#include "gridrows.h"

#include "inspection/core/inspectionlist.h"
#include "worklists/worklistmodel.h"

// The header row is not counted: a grid of 6 rows gives 5 scan rows.
int GridRows::rowCount() const { return m_model->rowCountGrid() - 1; }

QString GridRows::cell(int row, int column) const { return m_model->cell(row, column); }

void GridRows::setCell(int row, int column, const QString &text) { m_model->setCell(row, column, text); }

bool GridRows::isMarked(int row) const
{
    return m_model->cellStyle(row, InspectionList::ColIsbn).background == InspectionList::markColour();
}

void GridRows::setMarked(int row, bool marked)
{
    const QColor colour = marked ? InspectionList::markColour() : InspectionList::unmarkedColour();
    for (int c = 0; c < m_model->columnCountGrid(); ++c)
        m_model->setCellBackground(row, c, colour);
}

void GridRows::clear() { m_model->clearRows(); }
