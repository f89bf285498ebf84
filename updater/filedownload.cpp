#include "updater/filedownload.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

namespace {

void makeExecutable(const QString &path)
{
    QFile::Permissions p = QFile::permissions(path);
    if (p & QFile::ReadOwner)
        p |= QFile::ExeOwner | QFile::ExeUser;
    if (p & QFile::ReadGroup)
        p |= QFile::ExeGroup;
    if (p & QFile::ReadOther)
        p |= QFile::ExeOther;
    QFile::setPermissions(path, p);
}

} // namespace

bool FileDownload::run(FtpClient &client, const FtpClient::Progress &progress, QString *error) const
{
    QSaveFile file(targetPath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(targetPath, file.errorString());
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    QString writeError;
    const bool transferred = client.download(
        remotePath,
        [&](const char *data, qsizetype size) {
            if (file.write(data, size) != size) {
                writeError = QStringLiteral("%1: %2").arg(targetPath, file.errorString());
                return false;
            }
            hash.addData(QByteArrayView(data, size));
            received += size;
            return true;
        },
        progress);
    if (!transferred) {
        *error = writeError.isEmpty() ? QStringLiteral("%1: %2").arg(remotePath, client.errorString()) : writeError;
        file.cancelWriting();
        return false;
    }
    if (expectedSize >= 0 && received != expectedSize) {
        *error = QStringLiteral("%1: %2 bytes received, %3 expected").arg(remotePath).arg(received).arg(expectedSize);
        file.cancelWriting();
        return false;
    }
    if (!expectedDigest.isEmpty() && hash.result() != expectedDigest) {
        *error = QStringLiteral("%1: the SHA-256 digest does not match SHA256SUMS").arg(remotePath);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(targetPath, file.errorString());
        return false;
    }
    if (executable)
        makeExecutable(targetPath);
    return true;
}
