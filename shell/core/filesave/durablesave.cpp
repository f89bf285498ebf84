/*
 * Wraps DurableFile for whole-buffer saves: open, one write and commit, with errorString passed
 * out on the first failure; `error` must not be null. The file's destructor discards a save that
 * was never committed, and the other two calls only forward.
 */
#include "shell/core/filesave/durablesave.h"

#include "shell/core/filesave/durablefile.h"

namespace DurableSave {

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    DurableFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QStringList staleTemporaryFiles(const QString &folder) { return DurableFile::staleTemporaryFiles(folder); }

void setAnonymousTemporaryFiles(bool allowed) { DurableFile::setAnonymousTemporaryFiles(allowed); }

} // namespace DurableSave
