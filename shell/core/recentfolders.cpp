#include "recentfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

constexpr auto kGroup = "RecentFolders";

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quenda"), QStringLiteral("folders"));
}

// A key that QSettings keeps as it is: letters, digits and the underscore.
QString keyOf(const QString &kind)
{
    QString key = kind.toLower();
    key.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    return key.isEmpty() ? QStringLiteral("files") : key;
}

} // namespace

namespace RecentFolders {

QString kindOfFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_*]+)"));
    const QString first = pattern.match(filter).captured(1).toLower();
    if (first == QLatin1String("mrc"))
        return QStringLiteral("marc");
    if (first == QLatin1String("xls") || first == QLatin1String("xlsx"))
        return QStringLiteral("workbook");
    if (first == QLatin1String("eti"))
        return QStringLiteral("template");
    if (first.isEmpty() || first.contains(QLatin1Char('*')))
        return QStringLiteral("files");
    return first;
}

QString folder(const QString &kind)
{
    const QString path = store().value(QStringLiteral("%1/%2").arg(QLatin1String(kGroup), keyOf(kind))).toString();
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

void remember(const QString &kind, const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString dir = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QSettings settings = store();
    settings.setValue(QStringLiteral("%1/%2").arg(QLatin1String(kGroup), keyOf(kind)), QDir::cleanPath(dir));
}

QString storePath() { return store().fileName(); }

} // namespace RecentFolders
