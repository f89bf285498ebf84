#include "updater/filedownload.h"

#include "shell/core/filesave/durablefile.h"

#include <QCryptographicHash>

namespace {

// Read and write for the owner, read for the others, and execute wherever there is read.
QFileDevice::Permissions executablePermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
        QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::ExeOther;
}

} // namespace

bool FileDownload::run(FtpClient &client, const FtpClient::Progress &progress, QString *error) const
{
    DurableFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(targetPath, file.errorString());
        return false;
    }
    bool writeFailed = false;
    const bool transferred = client.download(
        remotePath,
        [&](const char *data, qsizetype size) {
            writeFailed = file.write(data, size) != size;
            return !writeFailed;
        },
        progress);
    if (!transferred) {
        *error = writeFailed ? QStringLiteral("%1: %2").arg(targetPath, file.errorString())
                             : QStringLiteral("%1: %2").arg(remotePath, client.errorString());
        return false;
    }
    // What counts is the file on the disk, not the bytes that were handed on: it must be whole
    // there, of the listed size and, where the integrity list names it, of its digest.
    if (!file.flushToDisk()) {
        *error = QStringLiteral("%1: %2").arg(targetPath, file.errorString());
        return false;
    }
    const qint64 onDisk = file.sizeOnDisk();
    if (expectedSize >= 0 && onDisk != expectedSize) {
        *error = QStringLiteral("%1: %2 bytes received, %3 expected").arg(remotePath).arg(onDisk).arg(expectedSize);
        return false;
    }
    if (!expectedDigest.isEmpty() && file.digestOnDisk(QCryptographicHash::Sha256) != expectedDigest) {
        *error = QStringLiteral("%1: the SHA-256 digest does not match SHA256SUMS").arg(remotePath);
        return false;
    }
    if ((executable && !file.setPermissions(executablePermissions())) || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(targetPath, file.errorString());
        return false;
    }
    return true;
}
