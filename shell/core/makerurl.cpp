#include "makerurl.h"

QUrl makerUrl(const QString &host, const QString &path)
{
    const QString h = host.trimmed();
    if (h.isEmpty())
        return {};
    QUrl url = QUrl::fromUserInput(h.contains(QStringLiteral("://")) ? h : QStringLiteral("http://") + h);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}
