/*
 * Converts templates to and from tagged, versioned JSON and reads or writes them on disk. fromJson
 * checks, in order, that the text parses, carries the format tag and has a whole version from 1 to
 * currentVersion. It then checks that TemplateJson can read every key and that the layout fits its
 * paper; only after all of this is the caller's template replaced. load adds existence, open and
 * size checks around fromJson and names the file in its messages. save refuses read-only files and
 * hands the bytes to DurableSave.
 */
#include "templatefile.h"

#include "templatejson.h"

#include "shell/core/filesave/durablesave.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

const char *TemplateFile::formatTag = "quenda-label-template";

bool TemplateFile::fromJson(const QByteArray &json, LabelTemplate *labelTemplate, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("파일이 손상되었습니다 (%1번째 바이트: %2).")
                     .arg(parseError.offset)
                     .arg(parseError.errorString());
        return false;
    }
    if (!document.isObject() ||
        document.object().value(QStringLiteral("format")).toString() != QLatin1String(formatTag)) {
        *error = QStringLiteral("라벨 양식 파일이 아닙니다.");
        return false;
    }
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    // The version must be a number with a whole value of at least 1; a string, 1.5 or 0 is
    // refused.
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != version.toInt()) {
        *error = QStringLiteral("파일이 손상되었습니다 (버전이 없습니다).");
        return false;
    }
    if (version.toInt() > currentVersion) {
        *error = QStringLiteral("더 새로운 버전(%1)의 라벨 양식입니다. 이 프로그램은 버전 %2까지 읽을 수 있습니다.")
                     .arg(version.toInt())
                     .arg(currentVersion);
        return false;
    }
    // Reading into a fresh template means missing keys take the struct defaults, and a failed read
    // leaves *labelTemplate unchanged.
    LabelTemplate loaded;
    QString reason;
    if (!TemplateJson::read(root, &loaded, &reason)) {
        *error = QStringLiteral("파일이 손상되었습니다 (%1).").arg(reason);
        return false;
    }
    // The same rules the properties dialog keeps: a layout it would not accept prints nothing useful.
    if (const QString problem = loaded.layout.fitProblem(); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    *labelTemplate = loaded;
    return true;
}

QByteArray TemplateFile::toJson(const LabelTemplate &labelTemplate)
{
    QJsonObject root = TemplateJson::write(labelTemplate);
    // These keys are inserted after write(), so their values here are the ones saved whatever
    // write() put in the object.
    root.insert(QStringLiteral("format"), QLatin1String(formatTag));
    root.insert(QStringLiteral("version"), currentVersion);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool TemplateFile::load(const QString &path, LabelTemplate *labelTemplate, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists()) {
        *error = QStringLiteral("라벨 양식 파일 %1을(를) 찾을 수 없습니다.").arg(name);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("라벨 양식 파일 %1을(를) 열 수 없습니다: %2").arg(name, file.errorString());
        return false;
    }
    constexpr qint64 maxSize = 64 * 1024 * 1024; // pictures are embedded, but no template is this big
    // The size is checked before readAll(), so an oversized file is never read into memory.
    if (file.size() > maxSize) {
        *error = QStringLiteral("라벨 양식 파일 %1이(가) 너무 큽니다.").arg(name);
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString reason;
    if (!fromJson(bytes, labelTemplate, &reason)) {
        *error = QStringLiteral("라벨 양식 파일 %1을(를) 읽을 수 없습니다: %2").arg(name, reason);
        return false;
    }
    return true;
}

bool TemplateFile::save(const QString &path, const LabelTemplate &labelTemplate, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    // An existing file must be both writable and have the owner's write bit set. A new path skips
    // this check.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFile::WriteOwner))) {
        *error = QStringLiteral("라벨 양식 파일 %1은(는) 쓰기 금지되어 저장할 수 없습니다.").arg(name);
        return false;
    }
    QString reason;
    if (!DurableSave::write(path, toJson(labelTemplate), &reason)) {
        *error = QStringLiteral("라벨 양식 파일 %1을(를) 저장할 수 없습니다: %2").arg(name, reason);
        return false;
    }
    return true;
}
