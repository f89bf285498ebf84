/*
 * Builds a page URL from the host setting. A host without a scheme must match the bare-host
 * pattern and gets http, and any base path it carries is kept in front of the page path.
 */
#include "makerurl.h"

#include <QRegularExpression>

QUrl makerUrl(const QString &host, const QString &path)
{
    const QString h = host.trimmed();
    if (h.isEmpty())
        return {};
    // A bare host may carry a port and a base path, nothing else.
    static const QRegularExpression bareHost(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?(/[^\\s]*)?$"));
    if (!h.contains(QStringLiteral("://")) && !bareHost.match(h).hasMatch())
        return {};
    QUrl url(h.contains(QStringLiteral("://")) ? h : QStringLiteral("http://") + h, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    // Trailing slashes of the base are dropped, so base "/shop/" with path "/about" gives
    // "/shop/about" with no doubled slash.
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}
