/*
 * Runs one FileDownload as a batch of capacity one; a settle failure comes back through *error.
 */
#include "updater/core/filedownload.h"

#include "updater/core/downloadbatch.h"

bool FileDownload::run(FtpClient &client, const FtpClient::Progress &progress, QString *error) const
{
    DownloadBatch batch(1);
    if (!batch.fetch(client, *this, progress, error))
        return false;
    bool placed = true;
    batch.settle([&](const FileDownload &, const QString &reason) {
        placed = false;
        *error = reason;
    });
    return placed;
}
