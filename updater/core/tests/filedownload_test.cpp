// Downloads of mirror files onto a disk that fills up: nothing short takes the old file's place.
#include "updater/core/filedownload.h"

#include "testsupport/ftpmirror.h"
#include "shell/core/programfiles.h"
#include "testsupport/smalldisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each case uses a fresh small disk holding an old main program. It downloads a new copy to a
// .temp name beside it and checks that the copy appears only when whole and matching.
TEST(FileDownload, IsPutInPlaceOnlyWhenTheFileOnDiskIsWholeAndMatches)
{
    if (!FtpMirror::available())
        GTEST_SKIP() << FtpMirror::skipReason().toStdString();
    // The header is 10 bytes, so the whole download is exactly 10,000 bytes.
    const QByteArray program = QByteArray("#!/bin/sh\n") + QByteArray(9990, '#');
    const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha256);
    const QByteArray wrongDigest = QCryptographicHash::hash("other", QCryptographicHash::Sha256);
    const struct {
        const char *name;
        qint64 free; // bytes left on the disk
        QByteArray digest;
        bool executable;
        bool placed;
        const char *reason;
    } cases[] = {
        // 10,000 bytes with two pages free: the last block cannot be written.
        {"main program, disk too full", 8192, {}, true, false, "디스크 공간이 부족합니다"},
        {"listed file, disk too full", 8192, digest, false, false, "디스크 공간이 부족합니다"},
        {"main program, room enough", 32768, {}, true, true, ""},
        {"listed file, room enough", 32768, digest, false, true, ""},
        {"listed file, other digest", 32768, wrongDigest, false, false, "SHA256SUMS"},
    };
    FtpMirror mirror(QStringLiteral("download-full"));
    mirror.put(ProgramFiles::mainProgram(), program);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk;
        REQUIRE_SMALL_DISK(disk);
        const QString old = disk.path() + ProgramFiles::mainProgram();
        // The download goes to a name beside the old program, so the old main program must stay
        // untouched in every case.
        const QString target = old + QStringLiteral(".temp");
        {
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old program");
        }
        disk.leaveFree(c.free);

        FtpClient::Account account;
        account.host = QStringLiteral("127.0.0.1");
        account.port = FtpMirror::port();
        account.user = mirror.user();
        account.password = FtpMirror::password();
        FtpClient client(account);
        ASSERT_TRUE(client.connectToServer()) << client.errorString().toStdString();
        FileDownload download;
        download.remotePath = QLatin1Char('/') + ProgramFiles::mainProgram();
        download.targetPath = target;
        download.expectedSize = program.size();
        // An empty digest means no checksum check; those cases rely on the listed size alone.
        download.expectedDigest = c.digest;
        download.executable = c.executable;
        QString error;
        EXPECT_EQ(download.run(client, {}, &error), c.placed) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // A download that is not placed leaves nothing at the target, not even a partial file.
        EXPECT_EQ(readFile(target), c.placed ? program : QByteArray("<missing>"));
        EXPECT_EQ(QFileInfo(target).isExecutable(), c.placed && c.executable);
        EXPECT_EQ(readFile(old), QByteArray("old program"));
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeIf([](const QString &name) { return name.startsWith(QLatin1String(".filler-")); });
        // Besides filler files, only the old program remains, plus the new copy when placed, so no
        // temporary is left.
        EXPECT_EQ(left.size(), c.placed ? 2 : 1) << left.join(u' ').toStdString();
    }
}

} // namespace
