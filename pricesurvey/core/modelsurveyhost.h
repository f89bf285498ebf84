#pragma once

#include "surveyhost.h"

#include <QObject>

class PageLoader;
class WorkListModel;

// The survey's GUI-thread side over a work-list model and one page loader (its cookies shared by
// search and detail pages). What progress and the end of a job show is left to the owner: the
// window moves its progress bar and status line, quenda-batch prints lines.
class ModelSurveyHost : public QObject, public SurveyHost
{
    Q_OBJECT
public:
    ModelSurveyHost(WorkListModel *model, PageLoader *loader, QObject *parent = nullptr);

    std::function<void(int row)> onProgress;
    std::function<void(const QString &statusText, bool failed)> onFinish;

    QObject *context() override { return this; }
    int rowCount() override;
    bool isChecked(int row) override;
    QString cell(int row, int column) override;
    void write(int row, const RowWrites &writes) override;
    void loadPage(Browser browser, const QString &url, std::function<void(const PageReply &)> done) override;
    void setProgress(int row) override;
    void finishJob(const QString &statusText, bool failed) override;

    // Applies one row's changes to a model.
    static void applyWrites(WorkListModel *model, int row, const RowWrites &writes);

private:
    WorkListModel *m_model;
    PageLoader *m_loader;
};
