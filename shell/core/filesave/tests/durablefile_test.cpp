/*
 * Tests that DurableFile leaves the target either wholly old or wholly new. It does so on a disk
 * filled up to a chosen free space, on a read-only disk, with cancelled and dropped saves in both
 * temporary-file modes, and with a file of several megabytes read back and given new permissions
 * before commit. Every case that looks at the folder expects it to hold only the target, so no
 * temporary file may survive a save, whether it succeeds or fails.
 */
#include "shell/core/filesave/durablefile.h"
#include "shell/core/filesave/durablesave.h"

#include "testsupport/smalldisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so a failed comparison shows it apart from an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writePlain(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(content), content.size());
}

// The folder's entries apart from the disk's filler files.
QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.removeIf([](const QString &name) { return name.startsWith(QLatin1String(".filler-")); });
    return names;
}

// Writes `size` bytes in pieces of `piece` bytes and commits.
bool save(const QString &path, qint64 size, qint64 piece, QString *error)
{
    DurableFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray chunk(piece, 'n');
    for (qint64 done = 0; done < size; done += piece)
        file.write(chunk.constData(), std::min(piece, size - done)); // results are collected by commit
    const bool ok = file.commit();
    *error = file.errorString();
    return ok;
}

TEST(DurableFile, ANearlyFullDiskFailsTheSaveAndLeavesTheOldFile)
{
    // Each case checks both one large write and many small ones, where the full disk shows in a
    // later piece. "Exactly the free space, then one byte more" writes 8193 bytes against 8192
    // free.
    const struct {
        const char *name;
        qint64 free;
        qint64 size;
        qint64 piece;
        bool saved;
    } cases[] = {
        {"fits in one write", 16384, 10000, 10000, true},
        {"fits in small writes", 16384, 12000, 100, true},
        {"a little too big in one write", 8192, 10000, 10000, false},
        {"a little too big in small writes", 8192, 10000, 512, false},
        {"much too big", 8192, 200000, 4096, false},
        {"exactly the free space, then one byte more", 8192, 8193, 8193, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk;
        REQUIRE_SMALL_DISK(disk);
        const QString target = disk.path() + QStringLiteral("list.xls");
        writePlain(target, "old contents");
        disk.leaveFree(c.free);
        QString error;
        EXPECT_EQ(save(target, c.size, c.piece, &error), c.saved) << error.toStdString();
        if (c.saved) {
            EXPECT_EQ(readFile(target), QByteArray(c.size, 'n'));
        } else {
            // The text reasonFor gives for ENOSPC or EDQUOT.
            EXPECT_EQ(error, QStringLiteral("디스크 공간이 부족합니다"));
            EXPECT_EQ(readFile(target), QByteArray("old contents"));
        }
        // The target must be the only entry even after a failed save, so the temporary file has to
        // be gone.
        EXPECT_EQ(entries(disk.path()), QStringList{QStringLiteral("list.xls")});
    }
}

TEST(DurableFile, ReadsTheWrittenFileBackAndSetsItsPermissionsBeforeItTakesTheName)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Quenda.temp"));
    // 3 MiB plus 20 bytes spans four read-back pieces, the last one 20 bytes long.
    const QByteArray content = QByteArray(3 * 1024 * 1024 + 17, 'q') + "end";
    DurableFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
    ASSERT_TRUE(file.flushToDisk()) << file.errorString().toStdString();
    EXPECT_EQ(file.digestOnDisk(QCryptographicHash::Sha256),
              QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    // The data so far is only in the temporary file; the target name does not exist before commit.
    EXPECT_FALSE(QFile::exists(target));
    // Owner execute is set before commit and must still be there after the rename.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(readFile(target), content);
#ifndef Q_OS_WIN // Windows tells a program by its name's suffix, not by a permission
    EXPECT_TRUE(QFileInfo(target).isExecutable());
#endif
}

TEST(DurableFile, ACancelledOrUncommittedFileLeavesNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("frontLabel.eti"));
    writePlain(target, "old");
    // On a system without anonymous temporary files, both passes take the named path.
    for (bool anonymous : {true, false}) {
        SCOPED_TRACE(anonymous ? "anonymous temporary file" : "named temporary file");
        DurableFile::setAnonymousTemporaryFiles(anonymous);
        {
            DurableFile cancelled(target);
            ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
            cancelled.write("new");
            cancelled.cancel();
            // `dropped` is neither committed nor cancelled; leaving the block destroys it, and its
            // destructor must discard the file.
            DurableFile dropped(target);
            ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
            dropped.write("newer");
        }
        EXPECT_EQ(readFile(target), QByteArray("old"));
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("frontLabel.eti")});
    }
    // The switch is process-wide, so it is put back for later tests.
    DurableFile::setAnonymousTemporaryFiles(true);
}

TEST(DurableFile, AReadOnlyDiskFailsTheSaveAndLeavesTheOldFile)
{
    SmallDisk disk;
    REQUIRE_SMALL_DISK(disk);
    const QString target = disk.path() + QStringLiteral("Quenda.ini");
    writePlain(target, "old");
    ASSERT_TRUE(disk.setReadOnly(true));
    QString error;
    // Where the refusal comes from depends on the system (the access check or the file's
    // creation), so only a non-empty reason is required.
    EXPECT_FALSE(DurableSave::write(target, "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(target), QByteArray("old"));
    disk.setReadOnly(false);
}

} // namespace
