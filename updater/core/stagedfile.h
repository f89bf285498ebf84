#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <memory>

// A new file written beside its target, made durable together with others of its kind, and only
// then checked and put in the target's place. Where a sync per file would cost more than the
// transfer (thousands of small files), the files of a run are written first and synced together:
// on Linux one syncfs per file system, elsewhere each file's own flush, one after another.
//
// Until it is put in place the file has no name where the system offers anonymous temporary files;
// elsewhere it has DurableFile's temporary name, so that a run killed half-way leaves files that
// the next save into that folder removes. A target that exists keeps the old file's permissions
// unless others are set. A target that is a link is written where the link points.
class StagedFile
{
public:
    explicit StagedFile(const QString &target);
    // A file not put in place is removed.
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    QString target() const { return m_target; }
    // Makes the file in the target's folder. A target that exists and may not be written is refused.
    bool open();
    bool write(const char *data, qsizetype size);
    // All is written: the system may start putting it on disk while other files arrive, so that
    // the shared sync has less to wait for.
    void writingDone();
    // Makes the bytes of every file given durable. A file that could not be made durable, or that
    // holds less than was written to it, fails with the reason (errorString()).
    static void syncTogether(const QList<StagedFile *> &files);

    // After syncTogether: the file on disk, its size (-1 when it cannot be told) and its SHA-256
    // digest read back (empty when it cannot be read).
    qint64 sizeOnDisk();
    QByteArray sha256OnDisk();
    bool setPermissions(QFileDevice::Permissions permissions);
    // After syncTogether: gives the file the target's name. The new name is durable after the next
    // syncTogether or syncNames of a file on the same file system.
    bool place();
    // Makes the names that place() gave durable.
    static void syncNames(const QList<StagedFile *> &files);

    bool hasFailed() const { return m_failed; }
    QString errorString() const { return m_error; }

    // How many files may wait at once for their sync: each holds an open file.
    static qsizetype batchCapacity();
    // Tests: files with a name from the start, as where anonymous temporary files are missing.
    static void setAnonymousTemporaryFiles(bool allowed);

private:
    struct Platform;

    bool fail(const QString &reason);

    QString m_target;
    std::unique_ptr<Platform> m_platform;
    qint64 m_written = 0;
    bool m_failed = false;
    bool m_synced = false;
    QString m_error;
};
