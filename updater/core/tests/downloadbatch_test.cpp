// Files downloaded in a batch: none takes its target's place before the batch is synced, and only
// those whose file on disk matches do then; the others, and a batch given up, leave the old files.
#include "updater/core/downloadbatch.h"

#include "testsupport/ftpmirror.h"
#include "testsupport/smalldisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// Returns the placeholder <missing> when the file cannot be opened, so an absent target compares
// unequal to any real content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE may be used here because the function returns void; a failed open ends only this
// helper, while gtest records the test as failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// The raw 32-byte digest, in the same form passed below as expectedDigest.
QByteArray sha256(const QByteArray &content) { return QCryptographicHash::hash(content, QCryptographicHash::Sha256); }

// Builds an account for the local mirror with 10-second connect and stall limits.
FtpClient::Account account(const FtpMirror &mirror)
{
    FtpClient::Account a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = FtpMirror::port();
    a.user = mirror.user();
    a.password = FtpMirror::password();
    a.connectTimeoutSeconds = 10;
    a.stallSeconds = 10;
    return a;
}

// Every entry of a folder and its subfolders, hidden ones included, relative and sorted.
QStringList entries(const QString &folder)
{
    QStringList all;
    const QDir dir(folder);
    // Recurses into each subfolder, prefixing inner names with the folder's name, as a and a/b.
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        all << info.fileName();
        if (info.isDir())
            for (const QString &inner : entries(info.absoluteFilePath()))
                all << info.fileName() + QLatin1Char('/') + inner;
    }
    return all;
}

// Every test is skipped when the FTP mirror is unavailable. Anonymous temporary files are switched
// back on after each test, so a named-file pass does not carry over.
class DownloadBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!FtpMirror::available())
            GTEST_SKIP() << FtpMirror::skipReason().toStdString();
    }
    void TearDown() override { StagedFile::setAnonymousTemporaryFiles(true); }
};

// Each row states one file's fate. The loop runs the whole table four times: anonymous or named
// temporaries, each either settled or given up.
TEST_F(DownloadBatchTest, FilesTakeTheirPlacesAtTheSettleOnlyWhenTheFileOnDiskMatches)
{
    // A shell-script header plus 70,000 filler bytes, downloaded as executable and checked to be
    // executable once placed.
    const QByteArray program = QByteArray("#!/bin/sh\n") + QByteArray(70000, '#');
    const struct {
        const char *name;
        QByteArray served;
        QByteArray old; // empty: no old file
        qint64 listedSize; // -2: the served size
        int digest; // 0 none expected, 1 the right one, 2 another one
        bool executable;
        bool fetched;
        bool placed;
        const char *reason;
    } files[] = {
        {"new.txt", "a new file", {}, -2, 0, false, true, true, ""},
        {"kept-mode.txt", "replaced, mode kept", "old", -2, 0, false, true, true, ""},
        {"listed.bin", QByteArray(300000, 'l'), "old listed", -2, 1, false, true, true, ""},
        {"program", program, "old program", -2, 1, true, true, true, ""},
        {"no-size.txt", "size not listed", "old", -1, 0, false, true, true, ""},
        {"tampered.bin", "not as published", "old tampered", -2, 2, false, true, false, "SHA256SUMS"},
        {"short.bin", "shorter than listed", "old short", 5000, 0, false, true, false, "5000 expected"},
        {"refused.bin", "refused by the server", "old refused", -2, 0, false, false, false, "refused.bin"},
        {"sub/missing-folder.txt", "no folder to go to", {}, -2, 0, false, false, false, "missing-folder.txt"},
    };
    // tampered.bin expects the digest of other content and short.bin lists 5000 bytes, more than
    // it serves, so both are fetched but not placed. refused.bin and sub/missing-folder.txt fail
    // at fetch.
    FtpMirror mirror(QStringLiteral("batch"));
    for (const auto &f : files)
        mirror.put(QString::fromUtf8(f.name), f.served);
    // The mirror denies transfers of refused.bin, so its fetch fails and the reason names the
    // file.
    mirror.denyTransfers({QStringLiteral("refused.bin")});

    for (bool anonymous : {true, false}) {
        for (bool settled : {true, false}) {
            SCOPED_TRACE(std::string(anonymous ? "anonymous" : "named") + " temporary files, " +
                         (settled ? "settled" : "given up"));
            // Selects nameless or named temporaries for this pass; TearDown restores the default.
            StagedFile::setAnonymousTemporaryFiles(anonymous);
            QTemporaryDir dir;
            const QString folder = dir.path() + QLatin1Char('/');
            for (const auto &f : files)
                if (!f.old.isEmpty())
                    writeFile(folder + QString::fromUtf8(f.name), f.old);
            // Owner read/write plus group read, a mode the replaced file must keep after settling.
            QFile::setPermissions(folder + QStringLiteral("kept-mode.txt"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
            // Snapshot of the folder before the batch, compared with it while files wait and again
            // at the end.
            const QStringList before = entries(folder);

            FtpClient client(account(mirror));
            ASSERT_TRUE(client.connectToServer()) << client.errorString().toStdString();
            QHash<QString, QString> reasons;
            {
                // The batch lives only in this scope. Leaving it without settle is the given-up
                // case, and destroying it must leave the old files and no temporaries.
                DownloadBatch batch(64);
                for (const auto &f : files) {
                    FileDownload download;
                    download.remotePath = QLatin1Char('/') + QString::fromUtf8(f.name);
                    download.targetPath = folder + QString::fromUtf8(f.name);
                    // -2 resolves to the served length, -1 passes through for no-size.txt, and
                    // 5000 lists more than short.bin serves.
                    download.expectedSize = f.listedSize == -2 ? f.served.size() : f.listedSize;
                    // 0 gives an empty digest, 1 the served content's digest, and 2 the digest of
                    // "other", which no served file has.
                    download.expectedDigest = f.digest == 0 ? QByteArray() : sha256(f.digest == 1 ? f.served : "other");
                    download.executable = f.executable;
                    QString error;
                    // Fetch failures come back at once through error; only the refused and
                    // missing-folder rows expect them.
                    EXPECT_EQ(batch.fetch(client, download, {}, &error), f.fetched) << f.name << error.toStdString();
                    if (!f.fetched)
                        reasons.insert(download.remotePath, error);
                }
                // Nothing has taken a target's place before the sync; named temporary files wait
                // beside their targets.
                QStringList waiting = entries(folder);
                // Named temporaries carry this prefix; with them removed, the folder must list
                // exactly what it did before the batch.
                waiting.removeIf([](const QString &name) { return name.startsWith(QLatin1String("~quenda-save.")); });
                EXPECT_EQ(waiting, before);
                for (const auto &f : files) {
                    if (!f.old.isEmpty()) {
                        EXPECT_EQ(readFile(folder + QString::fromUtf8(f.name)), f.old) << f.name;
                    }
                }
                // settle reports each file that does not take its place, with a reason; the
                // reasons are collected by remote path.
                if (settled)
                    batch.settle([&](const FileDownload &file, const QString &reason) {
                        reasons.insert(file.remotePath, reason);
                    });
            }

            for (const auto &f : files) {
                SCOPED_TRACE(f.name);
                const QString target = folder + QString::fromUtf8(f.name);
                // A file is placed only if the batch was settled and its row expects placement.
                const bool placed = settled && f.placed;
                // Otherwise the old content must remain, or the target stay absent where there was
                // no old file.
                EXPECT_EQ(readFile(target), placed ? f.served : f.old.isEmpty() ? QByteArray("<missing>") : f.old);
                const QString reason = reasons.value(QLatin1Char('/') + QString::fromUtf8(f.name));
                // A reason is always expected for a fetch failure, and for a failed check only
                // when settled. A given-up batch reports nothing for fetched files.
                const bool told = !f.fetched || (settled && !f.placed);
                EXPECT_EQ(reason.isEmpty(), !told) << reason.toStdString();
                // The reason must contain the row's marker, as SHA256SUMS for the digest mismatch
                // or 5000 expected for the short file.
                EXPECT_TRUE(!told || reason.contains(QString::fromUtf8(f.reason))) << reason.toStdString();
#ifndef Q_OS_WIN // Windows has no permission bits: a program is one by its name
                if (placed && f.executable) {
                    EXPECT_TRUE(QFileInfo(target).isExecutable());
                }
#endif
            }
#ifndef Q_OS_WIN
            if (settled) {
                // Masking with 0x0fff drops the Owner bits and compares the user, group and other
                // bits with the mode set before the batch.
                EXPECT_EQ(QFileInfo(folder + QStringLiteral("kept-mode.txt")).permissions() & 0x0fff,
                          QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
            }
#endif
            // No temporary file is left behind, named or not.
            QStringList expected = before;
            // Of the rows with no old file, only new.txt is placed, and only when settled;
            // sub/missing-folder.txt never gets its folder.
            if (settled)
                expected << QStringLiteral("new.txt");
            expected.sort();
            // The folder holds only the targets, so no temporary survived in either mode.
            EXPECT_EQ(entries(folder), expected);
        }
    }
}

// The 40000-byte file fails at fetch for lack of space, while the files before and after it are
// still placed at settle.
TEST_F(DownloadBatchTest, AFileTheDiskCannotHoldFailsAloneAndTheOthersOfTheBatchArrive)
{
    SmallDisk disk;
    REQUIRE_SMALL_DISK(disk);
    const struct {
        const char *name;
        QByteArray served;
        bool fits;
    } files[] = {
        {"first.bin", QByteArray(8192, '1'), true},
        {"too-big.bin", QByteArray(40000, '2'), false},
        {"after.bin", QByteArray(4096, '3'), true},
    };
    FtpMirror mirror(QStringLiteral("batch-full"));
    for (const auto &f : files) {
        mirror.put(QString::fromUtf8(f.name), f.served);
        writeFile(disk.path() + QString::fromUtf8(f.name), "old");
    }
    // 32768 bytes free holds the 8192- and 4096-byte files but not the 40000-byte one.
    disk.leaveFree(32768);

    FtpClient client(account(mirror));
    ASSERT_TRUE(client.connectToServer()) << client.errorString().toStdString();
    DownloadBatch batch(8);
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        FileDownload download;
        download.remotePath = QLatin1Char('/') + QString::fromUtf8(f.name);
        download.targetPath = disk.path() + QString::fromUtf8(f.name);
        download.expectedSize = f.served.size();
        download.expectedDigest = sha256(f.served);
        QString error;
        EXPECT_EQ(batch.fetch(client, download, {}, &error), f.fits) << error.toStdString();
        // The expected full-disk reason appears for the file that does not fit and for no other.
        EXPECT_EQ(error.contains(QStringLiteral("디스크 공간이 부족합니다")), !f.fits) << error.toStdString();
    }
    QStringList failed;
    batch.settle([&](const FileDownload &file, const QString &) { failed << file.remotePath; });
    // settle reports nothing: the file that failed at fetch is not reported again, and the others
    // pass their checks.
    EXPECT_EQ(failed, QStringList());
    for (const auto &f : files)
        EXPECT_EQ(readFile(disk.path() + QString::fromUtf8(f.name)), f.fits ? f.served : QByteArray("old")) << f.name;
    QStringList left = entries(disk.path());
    // Files starting with .filler- are ignored; besides them only the three targets may remain, so
    // no temporary is left.
    left.removeIf([](const QString &name) { return name.startsWith(QLatin1String(".filler-")); });
    EXPECT_EQ(left, (QStringList{QStringLiteral("after.bin"), QStringLiteral("first.bin"), QStringLiteral("too-big.bin")}));
}

} // namespace
