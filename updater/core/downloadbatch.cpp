/*
 * Downloads files into StagedFiles and puts them in place in batches. fetch streams one file's
 * bytes through the reused m_pending buffer into a staged file and queues it. settle syncs all
 * queued files at once, checks each through putInPlace, renames those that pass and then syncs
 * their names. The first fetch into a folder also removes temporary files left there.
 */
#include "updater/core/downloadbatch.h"

#include "shell/core/filesave/durablefile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Bytes gather until 256 KiB, so each disk write is large.
constexpr qsizetype kWriteChunk = 256 * 1024;

// Read and write for the owner, read for the others, and execute wherever there is read.
QFileDevice::Permissions executablePermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
        QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::ExeOther;
}

} // namespace

// A capacity below 1 becomes 1.
DownloadBatch::DownloadBatch(qsizetype capacity) : m_capacity(qMax<qsizetype>(capacity, 1))
{
    // Room for a full chunk plus one more delivery.
    m_pending.reserve(kWriteChunk + 64 * 1024);
}

DownloadBatch::~DownloadBatch() = default;

bool DownloadBatch::fetch(FtpClient &client, const FileDownload &file, const FtpClient::Progress &progress,
                          QString *error)
{
    const QString folder = QFileInfo(file.targetPath).absolutePath();
    // Cleaned once per folder for the life of this batch.
    if (!m_cleanFolders.contains(folder)) {
        for (const QString &stale : DurableFile::staleTemporaryFiles(folder))
            QFile::remove(stale);
        m_cleanFolders.insert(folder);
    }
    auto staged = std::make_unique<StagedFile>(file.targetPath);
    if (!staged->open()) {
        *error = QStringLiteral("%1: %2").arg(file.targetPath, staged->errorString());
        return false;
    }
    bool writeFailed = false;
    // resize(0) empties the buffer but keeps its allocation.
    m_pending.resize(0);
    const auto writePending = [&] {
        writeFailed = !staged->write(m_pending.constData(), m_pending.size());
        m_pending.resize(0); // keeps the buffer
        return !writeFailed;
    };
    // The listed size is checked on the disk later: the client need not ask the server for it.
    const bool transferred = client.download(
        file.remotePath,
        [&](const char *data, qsizetype size) {
            m_pending.append(data, size);
            // Writes only once a chunk has gathered; the result is false only when that write
            // failed.
            return m_pending.size() < kWriteChunk || writePending();
        },
        progress, file.expectedSize);
    // The tail below a chunk is written only after a complete transfer.
    if (transferred && !m_pending.isEmpty())
        writePending();
    m_pending.resize(0);
    // A write failure takes precedence in the reason. The staged file is dropped here and is never
    // queued.
    if (!transferred || writeFailed) {
        *error = writeFailed ? QStringLiteral("%1: %2").arg(file.targetPath, staged->errorString())
                             : QStringLiteral("%1: %2").arg(file.remotePath, client.errorString());
        return false;
    }
    staged->writingDone();
    m_waiting.push_back({file, std::move(staged)});
    return true;
}

QString DownloadBatch::putInPlace(Waiting &waiting)
{
    const FileDownload &file = waiting.file;
    StagedFile &staged = *waiting.staged;
    // What counts is the file on the disk, not the bytes that were handed on: it must be whole
    // there, of the listed size and, where the integrity list names it, of its digest.
    if (staged.hasFailed())
        return QStringLiteral("%1: %2").arg(file.targetPath, staged.errorString());
    const qint64 onDisk = staged.sizeOnDisk();
    // An expectedSize of -1 skips the size check.
    if (file.expectedSize >= 0 && onDisk != file.expectedSize)
        return QStringLiteral("%1: %2 bytes received, %3 expected").arg(file.remotePath).arg(onDisk).arg(file.expectedSize);
    if (!file.expectedDigest.isEmpty() && staged.sha256OnDisk() != file.expectedDigest)
        return QStringLiteral("%1: the SHA-256 digest does not match SHA256SUMS").arg(file.remotePath);
    // Permissions come first, so a failure to set them returns before place is called.
    if ((file.executable && !staged.setPermissions(executablePermissions())) || !staged.place())
        return QStringLiteral("%1: %2").arg(file.targetPath, staged.errorString());
    return {};
}

void DownloadBatch::settle(const Failed &failed)
{
    QList<StagedFile *> files;
    for (const Waiting &waiting : m_waiting)
        files << waiting.staged.get();
    // One sync for the whole batch, before any file is read back for checking.
    StagedFile::syncTogether(files);
    QList<StagedFile *> placed;
    for (Waiting &waiting : m_waiting) {
        const QString reason = putInPlace(waiting);
        if (reason.isEmpty())
            placed << waiting.staged.get();
        else
            failed(waiting.file, reason);
    }
    // Only the placed files' names are synced, after all the renames.
    StagedFile::syncNames(placed);
    m_waiting.clear();
}
