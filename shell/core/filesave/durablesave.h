#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Replaces a file with new contents in one call, through DurableFile: the target is either wholly
// the old file or wholly the new one, and the new one is on disk before it takes the name.
namespace DurableSave {

// On failure returns false with the reason in `error` ("디스크 공간이 부족합니다" for a full disk);
// the target is then as it was.
bool write(const QString &path, const QByteArray &bytes, QString *error);

// The temporary files of ours in `folder` left by saves that no longer run.
QStringList staleTemporaryFiles(const QString &folder);

// Tests: save as where anonymous temporary files are missing.
void setAnonymousTemporaryFiles(bool allowed);

} // namespace DurableSave
