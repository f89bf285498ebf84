#include "surveyhostbase.h"

#include "net/pageloader.h"
#include "net/requesturl.h"

SurveyHostBase::SurveyHostBase(PageLoader *loader, QObject *parent) : QObject(parent), m_loader(loader) { }

void SurveyHostBase::loadPage(Browser, const QString &url, std::function<void(const PageReply &)> done)
{
    m_loader->get(RequestUrl::fromText(url), std::move(done));
}

void SurveyHostBase::setProgress(int row)
{
    if (onProgress)
        onProgress(row);
}

void SurveyHostBase::finishJob(const QString &statusText, bool failed)
{
    if (onFinish)
        onFinish(statusText, failed);
}
