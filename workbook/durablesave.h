#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Replaces a file with new contents so that at every moment, a power cut included, the file is
// either wholly the old one or wholly the new one. The bytes go into a temporary file in the
// target's folder, which is flushed to disk before it is renamed over the target; the folder is
// flushed after the rename. Where the system offers anonymous temporary files a save killed
// half-way leaves nothing behind. Elsewhere (network shares, Windows) the temporary file has a
// name of ours, "~quenda-save.<host>.<process>.<random>.tmp", and the next save into that folder
// removes such files that no running save owns any longer.
namespace DurableSave {

// On failure returns false with the reason in `error` ("디스크 공간이 부족합니다" for a full disk);
// the target is then as it was.
bool write(const QString &path, const QByteArray &bytes, QString *error);

// The temporary files of ours in `folder` left by saves that no longer run.
QStringList staleTemporaryFiles(const QString &folder);

// Tests: save as where anonymous temporary files are missing.
void setAnonymousTemporaryFiles(bool allowed);

} // namespace DurableSave
