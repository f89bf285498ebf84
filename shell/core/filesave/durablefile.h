#pragma once

#include <functional>

#include <QCryptographicHash>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

// A file that replaces its target only whole and on disk, so that at every moment, a power cut
// included, the target is either wholly the old file or wholly the new one. The bytes go into a
// temporary file in the target's folder: every write is checked, the file is flushed to disk with
// the flush checked, and its size on disk must be the number of bytes written before it is renamed
// over the target; the folder is flushed after the rename. A full disk, a failed flush or anything
// short is reported and leaves the old file.
//
// Where the system offers anonymous temporary files a save killed half-way leaves nothing behind.
// Elsewhere (network shares, Windows) the temporary file has a name of ours,
// "~quenda-save.<host>.<process>.<random>.tmp", and the next save into that folder removes such
// files that no running save owns any longer.
//
// It is a write-only sequential QIODevice, so QPdfWriter and other writers stream into it.
class DurableFile : public QIODevice
{
    Q_OBJECT
public:
    explicit DurableFile(const QString &path, QObject *parent = nullptr);
    // A file neither committed nor cancelled is discarded.
    ~DurableFile() override;

    // The target's name, as given.
    QString fileName() const { return m_path; }

    // Only QIODevice::WriteOnly. A target that exists and may not be written is refused here.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }

    // Flushes what was written to disk and checks that the file holds all of it. Called by commit;
    // callers that check the written file before it takes the target's place call it first.
    bool flushToDisk();
    // The file's size on disk after flushToDisk, -1 when it cannot be told.
    qint64 sizeOnDisk();
    // The file read back from the disk after flushToDisk: its digest, or an empty array when it
    // cannot be read.
    QByteArray digestOnDisk(QCryptographicHash::Algorithm algorithm);
    // The new file's permissions (by default those of the file it replaces).
    bool setPermissions(QFileDevice::Permissions permissions);

    // Puts the file in the target's place. False with errorString() when anything failed on the
    // way; the target is then as it was and the temporary file is gone.
    bool commit();
    // Drops the new file; the target stays as it was.
    void cancel();

    // The temporary files of ours in `folder` left by saves that no longer run.
    static QStringList staleTemporaryFiles(const QString &folder);
    // Tests: save as where anonymous temporary files are missing.
    static void setAnonymousTemporaryFiles(bool allowed);
    // The operator's text for a system error number ("디스크 공간이 부족합니다" for a full disk).
    static QString reasonFor(int error);

    // For other writers that stage files beside their targets the same way (the updater's
    // downloads), so that the clean-up of stale files takes theirs too and they say the same:
    // a new temporary name, "~quenda-save.<host>.<process>.<random>.tmp";
    static QString temporaryName();
    // the operator's text for a file the disk holds only `onDisk` of `written` bytes of;
    static QString shortWriteText(qint64 onDisk, qint64 written);
    // the first `size` bytes of a file open by its C run-time descriptor, read back from the
    // disk in pieces handed to `take`; false when the file gives fewer.
    static bool readBack(int fd, qint64 size, const std::function<void(QByteArrayView)> &take);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct Platform;

    static bool anonymousTemporaryFiles();
    static void removeStale(const QString &folder);
    // Refuses what is not a new write (true); otherwise resets the counts for one.
    bool refuseMode(OpenMode mode);
    bool fail(const QString &reason);
    // Closes the written temporary file, false with the reason when the close reports a failure.
    bool closeWritten();
    // The new file is the target: nothing of ours is left to remove.
    void committed();
    void discard();

    QString m_path;
    std::unique_ptr<Platform> m_platform;
    qint64 m_written = 0;
    bool m_failed = false;
    bool m_flushed = false;
};
