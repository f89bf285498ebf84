/*
 * Reduces dotted file versions to the server's digit form and decides by plain text order whether
 * the server's version is newer.
 */
#include "updater/core/versioncompare.h"

QString VersionCompare::withoutDots(const QString &fileVersion)
{
    QString text = fileVersion;
    qsizetype dot;
    while ((dot = text.indexOf(QLatin1Char('.'))) >= 0)
        text = text.left(dot) + text.mid(dot + 1, 20);
    return text;
}

bool VersionCompare::isServerNewer(const QString &serverVersion, const QString &localVersion)
{
    return QString::compare(serverVersion, localVersion, Qt::CaseSensitive) > 0;
}
