#pragma once

#include "surveyhost.h"

#include <QObject>

class BookLookup;
class PageLoader;

// What every survey host does the same way on the GUI thread: pages through one page loader (its
// cookies shared by search and detail pages), questions to the book-information service, progress and the end of the job handed to the owner
// (the window moves its progress bar and status line, quenda-batch prints lines). The rows are
// the subclass's.
class SurveyHostBase : public QObject, public SurveyHost
{
    Q_OBJECT
public:
    explicit SurveyHostBase(PageLoader *loader, QObject *parent = nullptr);

    std::function<void(int row)> onProgress;
    std::function<void(const QString &statusText, bool failed)> onFinish;

    QObject *context() override { return this; }
    void loadPage(const QString &url, std::function<void(const PageReply &)> done) override;
    void askService(const QString &asked, bool byTitle, std::function<void(const LookupResult &)> done) override;
    void setProgress(int row) override;
    void finishJob(const QString &statusText, bool failed) override;

private:
    PageLoader *m_loader;
    BookLookup *m_service; // the inspection window's client of the book-information service
};
