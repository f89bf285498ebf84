/*
 * Keeps one folder per file kind in an INI store in the user's configuration scope. Reads go
 * through QSettings. Each change rebuilds the whole RecentFolders section as text and hands it to
 * DurableSave, so every kept key is rewritten. kindOfFilter maps a dialog filter to a kind, and
 * keyOf folds that kind into a key of lowercase letters, digits and underscores.
 */
#include "recentfolders.h"

#include "shell/core/filesave/durablesave.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMap>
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
    // Lowercasing and replacement come first, and only an empty kind becomes "files": "MARC" gives
    // "marc", "x-y" gives "x_y".
    return key.isEmpty() ? QStringLiteral("files") : key;
}

} // namespace

namespace RecentFolders {

QString kindOfFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_*]+)"));
    // Only the first "*.ext" pattern counts: "Workbooks (*.xlsx *.csv)" gives "xlsx", which then
    // maps to "workbook".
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

bool remember(const QString &kind, const QString &path, QString *error)
{
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    // A file gives its containing folder and a folder gives itself; cleanPath drops "." parts and
    // any trailing separator.
    const QString dir = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    for (const QChar c : dir)
        if (c.unicode() < 0x20)
            return true; // a name no dialog offers; not worth a line of the store

    // QSettings reads the store; it is written here, through DurableSave, because QSettings saves
    // through QSaveFile, whose commit can pass a file cut short on a full disk.
    QMap<QString, QString> folders;
    {
        QSettings settings = store();
        settings.beginGroup(QLatin1String(kGroup));
        for (const QString &key : settings.childKeys())
            folders.insert(key, settings.value(key).toString());
    }
    const QString key = keyOf(kind);
    // Nothing is written when the folder is unchanged and the file exists; a missing file is
    // written even for an unchanged value.
    if (folders.value(key) == dir && QFileInfo::exists(storePath()))
        return true;
    folders.insert(key, dir);
    QByteArray text = QByteArray("[") + kGroup + "]\n";
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        QString value = it.value();
        // Backslashes are doubled and quotes escaped inside the quoted value, so a folder C:\dir
        // is written as "C:\\dir".
        value.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        text += it.key().toUtf8() + "=\"" + value.toUtf8() + "\"\n";
    }
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QString reason;
    if (!DurableSave::write(storePath(), text, &reason)) {
        qWarning("The recent folders cannot be saved in %s: %s", qUtf8Printable(storePath()), qUtf8Printable(reason));
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

QString storePath() { return store().fileName(); }

} // namespace RecentFolders
