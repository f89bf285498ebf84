/*
 * Serves the survey's row reads straight from the grid model and applies its writes cell by cell.
 * Each write is merged into the cell's current style, so any part a write does not set stays as it
 * was.
 */
#include "modelsurveyhost.h"

#include "worklists/worklistmodel.h"

#include <stdexcept>

ModelSurveyHost::ModelSurveyHost(WorkListModel *model, PageLoader *loader, QObject *parent)
    : SurveyHostBase(loader, parent), m_model(model)
{ }

int ModelSurveyHost::rowCount() { return m_model->rowCountGrid(); }

bool ModelSurveyHost::isChecked(int row) { return m_model->isChecked(row); }

QString ModelSurveyHost::cell(int row, int column) { return m_model->cell(row, column); }

void ModelSurveyHost::write(int row, const RowWrites &writes)
{
    // Row 0 of the grid holds the column titles, so writes go only to rows 1 to rowCountGrid() -
    // 1; any other row throws out_of_range.
    if (row < 1 || row >= m_model->rowCountGrid())
        throw std::out_of_range("the survey row is no longer in the list");
    for (const CellWrite &w : writes) {
        CellStyle style = m_model->cellStyle(row, w.column);
        if (w.foreground.isValid())
            style.foreground = w.foreground;
        if (w.setFont) {
            style.bold = w.bold;
            style.italic = w.italic;
        }
        m_model->setCellStyle(row, w.column, style);
        if (w.setText)
            m_model->setCell(row, w.column, w.text);
    }
}
