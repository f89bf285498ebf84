#pragma once

#include "net/ftpclient.h"

#include <QByteArray>
#include <QString>

// One file of the mirror onto the disk. The bytes go to a temporary file in the target's folder
// (StagedFile), which takes the target's name only when the transfer is complete and the file on
// disk, read back after its sync, is of the expected size and, when a digest is expected, of that
// SHA-256 digest. Anything less leaves the target as it was. A run downloads its files through a
// DownloadBatch, which syncs many at once; run() is a batch of this one file.
struct FileDownload {
    QString remotePath;
    QString targetPath;
    qint64 expectedSize = -1; // -1: the listing gave none, any size is taken
    QByteArray expectedDigest; // empty: not checked
    bool executable = false; // the file gets execute permission

    // Downloads, syncs, checks and puts the file in place. Returns false with the reason in *error.
    bool run(FtpClient &client, const FtpClient::Progress &progress, QString *error) const;
};
