#pragma once

#include "updater/core/filedownload.h"
#include "updater/core/stagedfile.h"

#include <QSet>
#include <functional>
#include <memory>
#include <vector>

// Files of the mirror downloaded one after another, each into a StagedFile beside its target. When
// the batch is full, and at the end of the run, they are made durable together; then each is
// checked on the disk (its listed size and, where one is expected, its SHA-256 digest) and those
// that match take their targets' places. A file that fails anywhere on the way leaves its target
// as it was, and the reason is told.
class DownloadBatch
{
public:
    using Failed = std::function<void(const FileDownload &file, const QString &reason)>;

    explicit DownloadBatch(qsizetype capacity = StagedFile::batchCapacity());
    // Files still waiting are dropped; their targets stay as they were.
    ~DownloadBatch();
    DownloadBatch(const DownloadBatch &) = delete;
    DownloadBatch &operator=(const DownloadBatch &) = delete;

    // Downloads one file to wait for the next settle. False with the reason in *error when the
    // file cannot be made, a write fails or the transfer does; nothing of that file waits then.
    bool fetch(FtpClient &client, const FileDownload &file, const FtpClient::Progress &progress, QString *error);
    bool isFull() const { return qsizetype(m_waiting.size()) >= m_capacity; }
    bool isEmpty() const { return m_waiting.empty(); }
    // Syncs the waiting files, checks each and puts those that match in place; `failed` hears of
    // every other one, in the order they were fetched. The batch is empty afterwards.
    void settle(const Failed &failed);

private:
    struct Waiting {
        FileDownload file;
        std::unique_ptr<StagedFile> staged;
    };

    // The reason the file may not take its target's place, or an empty text once it has.
    static QString putInPlace(Waiting &waiting);

    qsizetype m_capacity;
    std::vector<Waiting> m_waiting;
    QSet<QString> m_cleanFolders; // folders already rid of temporary files left by killed runs
    QByteArray m_pending; // bytes received and not yet written: libcurl hands them on 16 KiB at a time
};
