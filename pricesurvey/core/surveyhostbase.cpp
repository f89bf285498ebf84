/*
 * Forwards the host calls that do not touch rows. Page requests go to the shared page loader,
 * questions go to the service client owned by this object, and progress and the end of the job go
 * to the owner's callbacks.
 */
#include "surveyhostbase.h"

#include "inspection/core/booklookup.h"
#include "net/pageloader.h"
#include "net/requesturl.h"

SurveyHostBase::SurveyHostBase(PageLoader *loader, QObject *parent)
    : QObject(parent), m_loader(loader), m_service(new BookLookup(this))
{ }

void SurveyHostBase::askService(const QString &asked, bool byTitle, std::function<void(const LookupResult &)> done)
{
    if (byTitle)
        m_service->SearchTitle(asked, std::move(done));
    else
        m_service->LookupBook(asked, std::move(done));
}

void SurveyHostBase::loadPage(const QString &url, std::function<void(const PageReply &)> done)
{
    m_loader->get(RequestUrl::fromText(url), std::move(done));
}

void SurveyHostBase::setProgress(int row)
{
    // With no callback set, progress and the end of the job are dropped.
    if (onProgress)
        onProgress(row);
}

void SurveyHostBase::finishJob(const QString &statusText, bool failed)
{
    if (onFinish)
        onFinish(statusText, failed);
}
