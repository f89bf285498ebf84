#include "inspection/core/booklookup.h"

#include "inspection/core/itemlookuprequest.h"
#include "inspection/core/itemlookupxml.h"
#include "net/redirectguard.h"
#include "shell/core/settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

// The charset parameter of a Content-Type header, empty when it names none.
QByteArray charsetOf(const QByteArray &contentType)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9._:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

// A network error's own words without the request URL, which carries the API key.
QString withoutSecret(QString text, const QString &key)
{
    if (!key.isEmpty()) {
        text.replace(key, QStringLiteral("********"));
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(key)), QStringLiteral("********"));
    }
    return text;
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

} // namespace

BookLookup::BookLookup(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_network->setCookieJar(new QNetworkCookieJar(m_network));
    // Only the configured service answers: redirects are followed on its host alone.
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

LookupResult BookLookup::LookupBook(const QString &scanned)
{
    const Settings &settings = Settings::instance();
    const QString key = settings.value(Settings::Key::ApiKey);
    LookupResult result;
    result.isbn = ItemLookupRequest::isbnFor(scanned);
    result.timeoutSeconds = std::max(1, settings.intValue(Settings::Key::LookupTimeoutSeconds));
    const QUrl url = ItemLookupRequest::url(settings.value(Settings::Key::ApiHost), key, result.isbn);
    if (!url.isValid()) {
        result.status = LookupResult::Status::NoConnection;
        result.detail = QStringLiteral("ApiHost \"%1\"").arg(settings.value(Settings::Key::ApiHost));
        return result;
    }
    if (m_running) {
        result.status = LookupResult::Status::NoConnection;
        result.detail = QStringLiteral("another lookup is running");
        return result;
    }
    m_running = true;
    QNetworkRequest request = ItemLookupRequest::request(url);
    request.setMaximumRedirectsAllowed(RedirectGuard::MaxRedirects);
    QPointer<QNetworkReply> reply = m_network->get(request);
    RedirectGuard::watch(reply, url);
    // A real reply is a few KB; a larger one is given up as it comes, not buffered.
    bool tooLarge = false;
    reply->setReadBufferSize(2 * MaxReplyBytes);
    QEventLoop loop;
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (received > MaxReplyBytes || total > MaxReplyBytes) {
            tooLarge = true;
            reply->abort();
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        if (reply)
            reply->abort();
        loop.quit();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(result.timeoutSeconds * 1000);
    if (reply && !reply->isFinished())
        loop.exec();
    m_running = false;
    if (!reply) {
        result.status = LookupResult::Status::NoConnection;
        return result;
    }
    reply->deleteLater();

    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString refused = RedirectGuard::refusal(reply);
    if (tooLarge || reply->bytesAvailable() > MaxReplyBytes) {
        result.status = LookupResult::Status::BadReply;
        result.detail = QStringLiteral("a reply larger than %1 bytes").arg(MaxReplyBytes);
    } else if (timedOut || reply->error() == QNetworkReply::TimeoutError) {
        result.status = LookupResult::Status::TimedOut;
    } else if (!refused.isEmpty()) {
        result.status = LookupResult::Status::HttpError;
        result.detail = refused;
    } else if (httpStatus >= 400) {
        result.status = LookupResult::Status::HttpError;
        result.detail = QStringLiteral("HTTP %1 %2")
                            .arg(httpStatus)
                            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                            .trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        result.status =
            isConnectionError(reply->error()) ? LookupResult::Status::NoConnection : LookupResult::Status::BadReply;
        result.detail = withoutSecret(reply->errorString(), key);
    } else {
        const QByteArray body = reply->readAll();
        result = ItemLookupXml::read(body, result.isbn, charsetOf(reply->rawHeader("Content-Type")));
        result.timeoutSeconds = std::max(1, settings.intValue(Settings::Key::LookupTimeoutSeconds));
    }
    return result;
}
