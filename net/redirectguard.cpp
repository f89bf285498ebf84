#include "redirectguard.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace RedirectGuard {

namespace {

const char kRefusedProperty[] = "quendaRedirectRefused";
const char kFollowedProperty[] = "quendaRedirectsFollowed";

int defaultPort(const QUrl &url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

bool isWeb(const QUrl &url) { return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"); }

// Where a redirect led, without what the query may carry (keys).
QString place(const QUrl &url) { return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment); }

QString loopText() { return QStringLiteral("a redirect loop: still redirected after %1 redirects").arg(MaxRedirects); }

} // namespace

bool staysOn(const QUrl &origin, const QUrl &target)
{
    if (!target.isValid() || !isWeb(target) || !isWeb(origin))
        return false;
    if (origin.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))
        return false;
    if (target.host().compare(origin.host(), Qt::CaseInsensitive) != 0 || target.host().isEmpty())
        return false;
    const int wanted = origin.port(-1) >= 0 ? origin.port() : defaultPort(target);
    return target.port(defaultPort(target)) == wanted;
}

void watch(QNetworkReply *reply, const QUrl &origin)
{
    // Counted here: Qt does not count the redirects its user allows.
    struct Walk {
        QUrl at; // the address the last response came from
        int followed = 0;
    };
    auto walk = std::make_shared<Walk>(Walk{origin, 0});
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin, walk](const QUrl &to) {
        const QUrl target = walk->at.resolved(to);
        if (!staysOn(origin, target)) {
            reply->setProperty(kRefusedProperty,
                               QStringLiteral("redirected to another host: %1").arg(place(target)));
            reply->abort();
        } else if (target.adjusted(QUrl::RemoveFragment) == walk->at.adjusted(QUrl::RemoveFragment) ||
                   ++walk->followed > MaxRedirects) {
            // A page that sends the client back to itself never ends either.
            reply->setProperty(kRefusedProperty, loopText());
            reply->abort();
        } else {
            walk->at = target;
            reply->setProperty(kFollowedProperty, walk->followed);
            emit reply->redirectAllowed();
        }
    });
}

QString refusal(const QNetworkReply *reply)
{
    const QString refused = reply->property(kRefusedProperty).toString();
    if (!refused.isEmpty())
        return refused;
    if (reply->error() == QNetworkReply::TooManyRedirectsError)
        return loopText();
    // Where a redirect led to a failed connection (a TLS handshake, a refused port), that failure
    // is the cause, whatever status the redirect itself had.
    if (reply->error() > QNetworkReply::NoError && reply->error() < QNetworkReply::ProxyConnectionRefusedError &&
        reply->error() != QNetworkReply::OperationCanceledError)
        return {};
    // Qt ends some loops that come back to an address already visited with the interim status
    // (100) and no error; a redirect with no address to follow ends with its own.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((status >= 100 && status < 200) || (status >= 300 && status < 400)) {
        if (reply->property(kFollowedProperty).toInt() > 0)
            return loopText();
        return QStringLiteral("the server answered %1 without a page").arg(status);
    }
    return {};
}

} // namespace RedirectGuard
