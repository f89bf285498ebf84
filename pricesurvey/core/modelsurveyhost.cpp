/*
 * Serves the survey worker's requests on the GUI thread: grid reads and writes go to the work-list
 * model, every page load goes to the one page loader, and progress and the job's end go to
 * callbacks the owner sets, which are skipped while unset.
 */
#include "modelsurveyhost.h"

#include "net/pageloader.h"
#include "net/requesturl.h"
#include "worklistmodel.h"

#include <stdexcept>

ModelSurveyHost::ModelSurveyHost(WorkListModel *model, PageLoader *loader, QObject *parent)
    : QObject(parent), m_model(model), m_loader(loader)
{
}

int ModelSurveyHost::rowCount() { return m_model->rowCountGrid(); }

bool ModelSurveyHost::isChecked(int row) { return m_model->isChecked(row); }

QString ModelSurveyHost::cell(int row, int column) { return m_model->cell(row, column); }

void ModelSurveyHost::applyWrites(WorkListModel *model, int row, const RowWrites &writes)
{
    // Row 0 is never surveyed, so it and any row past the end throw.
    if (row < 1 || row >= model->rowCountGrid())
        throw std::out_of_range("the survey row is no longer in the list");
    // Each write merges into the cell's current style: the colour changes only when valid, bold
    // and italic only when set, and the style is stored before any text.
    for (const CellWrite &w : writes) {
        CellStyle style = model->cellStyle(row, w.column);
        if (w.foreground.isValid())
            style.foreground = w.foreground;
        if (w.setFont) {
            style.bold = w.bold;
            style.italic = w.italic;
        }
        model->setCellStyle(row, w.column, style);
        if (w.setText)
            model->setCell(row, w.column, w.text);
    }
}

void ModelSurveyHost::write(int row, const RowWrites &writes) { applyWrites(m_model, row, writes); }

void ModelSurveyHost::loadPage(Browser, const QString &url, std::function<void(const PageReply &)> done)
{
    // The browser argument is not used; search and detail pages share this loader.
    m_loader->get(RequestUrl::fromText(url), std::move(done));
}

void ModelSurveyHost::setProgress(int row)
{
    if (onProgress)
        onProgress(row);
}

void ModelSurveyHost::finishJob(const QString &statusText, bool failed)
{
    if (onFinish)
        onFinish(statusText, failed);
}
