/*
 * Sends HTTP GETs through a QNetworkAccessManager that has its own cookie jar and lets each
 * redirect wait for RedirectGuard's approval. Each request's callback is kept in a heap box stored
 * as a property on its reply, and is freed when the reply is destroyed. A timer and a
 * download-progress check give a request up by putting a reason on the reply and aborting it. The
 * reply's finished signal runs finish(), which turns the outcome into a PageReply, schedules the
 * reply's deletion and then calls the callback. abortAll() and the destructor disconnect the
 * loader first, so aborted requests reach no callback.
 */
#include "pageloader.h"

#include "redirectguard.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

const char kDoneProperty[] = "quendaPageDone";
const char kFailureProperty[] = "quendaPageFailure";
const char kFailureKindProperty[] = "quendaPageFailureKind";

struct DoneBox {
    PageLoader::Done done;
};

// True when the whole page arrived: no error, or only the one Qt gives for the HTTP status of a
// server's own error page (404, 500, ...).
bool pageArrived(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError ||
        (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
        error == QNetworkReply::ProtocolInvalidOperationError ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

bool isConnectionError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError: return true;
    default: return false;
    }
}

// Gives up `reply` for a reason of the loader's own; finish() reports it.
void giveUp(QNetworkReply *reply, PageReply::Failure kind, const QString &why)
{
    reply->setProperty(kFailureProperty, why);
    reply->setProperty(kFailureKindProperty, int(kind));
    reply->abort();
}

} // namespace

PageLoader::PageLoader(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
    // With this policy a redirect goes no further until RedirectGuard::watch emits redirectAllowed
    // on the reply.
    m_manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

PageLoader::~PageLoader() { abortAll(); }

void PageLoader::get(const QUrl &url, Done done)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("Accept-Language", "ko-KR,ko;q=0.9");
    get(request, std::move(done));
}

void PageLoader::get(QNetworkRequest request, Done done)
{
    const QUrl url = request.url();
    // Every request goes to the network and nothing is stored, so each result reflects the
    // server's current answer.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setMaximumRedirectsAllowed(RedirectGuard::MaxRedirects);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        // Answer later, as for every other request.
        PageReply reply;
        reply.url = url;
        reply.failure = PageReply::Failure::Broken;
        reply.error = QStringLiteral("not a web address: %1").arg(url.toString());
        // The reply is copied into the lambda, and done is moved into it; the zero-delay timer
        // keeps the promise that done never runs inside get().
        QTimer::singleShot(0, this, [done = std::move(done), reply] { done(reply); });
        return;
    }
    QNetworkReply *reply = m_manager->get(request);
    RedirectGuard::watch(reply, url);
    auto *box = new DoneBox{std::move(done)};
    reply->setProperty(kDoneProperty, QVariant::fromValue(static_cast<void *>(box)));
    // The box lives exactly as long as the reply, even if finish() never takes its callback.
    QObject::connect(reply, &QObject::destroyed, [box] { delete box; });

    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    // The timer is the reply's child and uses the reply as its context, so it dies with the reply.
    // The limit is copied now, so a later setTimeoutMs() leaves open requests alone: 30000 ms
    // reads "no page within 30 seconds".
    connect(timer, &QTimer::timeout, reply, [reply, ms = m_timeoutMs] {
        giveUp(reply, PageReply::Failure::TimedOut, QStringLiteral("no page within %1 seconds").arg(ms / 1000.0));
    });
    timer->start(m_timeoutMs);
    // Total is the announced length, or -1 when none was sent. With the 4 MiB default, a
    // Content-Length of 5 MB gives up at the first progress signal, before the body arrives.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, max = m_maxBytes](qint64 received, qint64 total) {
        if (received > max || total > max)
            giveUp(reply, PageReply::Failure::TooLarge, QStringLiteral("the page is larger than %1 bytes").arg(max));
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply] { finish(reply, reply->property(kFailureProperty).toString()); });
}

void PageLoader::finish(QNetworkReply *reply, const QString &failure)
{
    // Clearing the property means a second finished signal for this reply finds no box and calls
    // nothing.
    auto *box = static_cast<DoneBox *>(reply->property(kDoneProperty).value<void *>());
    reply->setProperty(kDoneProperty, QVariant());
    PageReply page;
    page.url = reply->url();
    page.timeoutMs = m_timeoutMs;
    // The status is 0 when no HTTP response came.
    page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    page.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    page.contentType = reply->rawHeader("Content-Type");
    const QString refused = RedirectGuard::refusal(reply);
    // The loader's own reasons come first, then a redirect refusal: both abort the reply, and
    // judged by its error alone that abort would read as a broken transfer.
    if (!failure.isEmpty()) {
        page.failure = PageReply::Failure(reply->property(kFailureKindProperty).toInt());
        page.error = failure;
    } else if (!refused.isEmpty()) {
        page.failure = PageReply::Failure::Redirect;
        page.error = refused;
    } else if (!pageArrived(reply->error())) {
        // No connection, or a transfer that broke off: what arrived is not the whole page, even
        // when its status came first.
        page.failure = reply->error() == QNetworkReply::TimeoutError ? PageReply::Failure::TimedOut
            : isConnectionError(reply->error())                      ? PageReply::Failure::NoConnection
                                                                     : PageReply::Failure::Broken;
        page.error = reply->errorString();
    } else {
        // An error status still brings a page (the server's error page).
        page.body = reply->readAll();
        page.ok = true;
    }
    Done done = box ? std::move(box->done) : Done();
    // The callback was moved out of the box first, because the box is deleted along with the
    // reply.
    reply->deleteLater();
    if (done)
        done(page);
}

void PageLoader::abortAll()
{
    const auto replies = m_manager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        // Breaking the finished connection to this loader is what keeps finish(), and so the
        // callback, from running on abort.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
