/*
 * Stages a file beside its target so that it can be written, synced in batches, checked and then
 * renamed into place. On Linux, Platform holds a raw descriptor from O_TMPFILE or from a temporary
 * name created exclusively. It also holds the device id, which groups files per file system for
 * syncfs. Elsewhere Platform wraps a DurableFile. Calls run open, write, writingDone,
 * syncTogether, then sizeOnDisk, sha256OnDisk and place, then syncNames. m_synced gates the checks
 * and place, while fail sets the sticky m_failed and keeps only the first reason.
 */
#include "updater/core/stagedfile.h"

#include "shell/core/filesave/durablefile.h"

#include <algorithm>

#ifdef Q_OS_LINUX
#include "updater/core/sha256.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX

namespace {

// Read by each open on Linux; setAnonymousTemporaryFiles changes it for every later open in the
// process.
std::atomic<bool> anonymousAllowed{true};
// Lower and upper bounds for batchCapacity's result.
constexpr qsizetype kSmallestBatch = 16;
constexpr qsizetype kLargestBatch = 1024;
// Files under 128 KiB skip the early write-back in writingDone.
constexpr qint64 kEarlyWriteBack = 128 * 1024;
// Open files the rest of the program may need besides the waiting ones (connections, libraries).
constexpr rlim_t kOtherFiles = 256;

} // namespace

struct StagedFile::Platform {
    QByteArray folder; // the target's folder
    QByteArray path; // the target
    QByteArray temporary; // the file's own name in the folder, empty while it has none
    int fd = -1;
    // Set in open from fstat of the new file; syncTogether and syncNames group files by it.
    dev_t device = 0;

    // Closes the descriptor, then unlinks a named temporary that was never placed. A nameless
    // O_TMPFILE file disappears with its last descriptor.
    ~Platform()
    {
        if (fd >= 0)
            ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
    }
};

bool StagedFile::open()
{
    QFileInfo info(m_target);
    // The link's target is resolved here, so the temporary is made in that file's folder and the
    // rename replaces that file, not the link.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    auto platform = std::make_unique<Platform>();
    platform->folder = QFile::encodeName(info.absolutePath());
    platform->path = QFile::encodeName(info.absoluteFilePath());
    struct stat old { };
    // A failed stat is taken as no existing file; for an existing one, the mode copied below comes
    // from old.
    const bool replacing = ::stat(platform->path.constData(), &old) == 0;
    // An existing target that may not be written is refused before anything is created, with
    // access's errno as the reason.
    if (replacing && ::access(platform->path.constData(), W_OK) != 0)
        return fail(DurableFile::reasonFor(errno));
#ifdef O_TMPFILE
    // O_TMPFILE creates a file with no name in the folder. Where it is unsupported, open fails and
    // the loop below makes a named file instead.
    if (anonymousAllowed)
        platform->fd = ::open(platform->folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
#endif
    // Tries up to 16 fresh names. Only a clash (EEXIST) retries; any other error ends the loop,
    // keeping its errno for the reason below.
    for (int attempt = 0; platform->fd < 0 && attempt < 16; ++attempt) {
        const QByteArray name = platform->folder + '/' + QFile::encodeName(DurableFile::temporaryName());
        platform->fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (platform->fd >= 0)
            platform->temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (platform->fd < 0)
        return fail(DurableFile::reasonFor(errno));
    struct stat made { };
    // fstat supplies the device. fchmod copies only the permission bits (07777) of the old file,
    // so a replacement keeps its mode rather than the umask-reduced 0666.
    if (::fstat(platform->fd, &made) != 0 || (replacing && ::fchmod(platform->fd, old.st_mode & 07777) != 0))
        return fail(DurableFile::reasonFor(errno));
    platform->device = made.st_dev;
    // m_platform is set only on success; on any earlier return the local Platform's destructor
    // closes and unlinks what was made.
    m_platform = std::move(platform);
    return true;
}

bool StagedFile::write(const char *data, qsizetype size)
{
    // After a failure nothing more is written, so m_written stays the count that reached the file.
    if (m_failed || !m_platform)
        return false;
    for (qsizetype left = size; left > 0;) {
        // Each write is capped at 1 GiB (1 << 30). Short writes advance data and loop, and EINTR
        // retries the same slice.
        const ssize_t n = ::write(m_platform->fd, data, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        // A write returning 0 is reported as ENOSPC, since no errno is set in that case.
        if (n <= 0)
            return fail(DurableFile::reasonFor(n < 0 ? errno : ENOSPC));
        data += n;
        left -= n;
    }
    // m_written counts bytes handed over; syncTogether compares it with the size on disk to catch
    // short writes.
    m_written += size;
    return true;
}

void StagedFile::writingDone()
{
    // Starts the write-back only; whether it succeeds is for the shared sync to tell. Small files
    // are left to the sync, which writes them out together more cheaply.
    if (!m_failed && m_platform && m_written >= kEarlyWriteBack)
        ::sync_file_range(m_platform->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void StagedFile::syncTogether(const QList<StagedFile *> &files)
{
    // syncfs writes out everything of the file system and reports a write that failed since the
    // file it was called through was opened: the first of the batch on each file system was opened
    // before any of the batch's bytes were written.
    std::map<dev_t, int> firstOpened;
    // try_emplace keeps the first file seen per device, so its descriptor serves that device's
    // syncfs.
    for (StagedFile *file : files)
        if (!file->m_failed && file->m_platform)
            firstOpened.try_emplace(file->m_platform->device, file->m_platform->fd);
    std::map<dev_t, int> failures;
    // One syncfs per file system; its errno becomes the failure of every file on that device.
    for (const auto &[device, fd] : firstOpened)
        if (::syncfs(fd) != 0)
            failures[device] = errno;
    // Failed or unopened files are skipped and stay unsynced. A file whose size differs from
    // m_written fails as a short write even when syncfs succeeded; every other file becomes
    // m_synced.
    for (StagedFile *file : files) {
        if (file->m_failed || !file->m_platform)
            continue;
        const auto failure = failures.find(file->m_platform->device);
        struct stat written { };
        if (failure != failures.end())
            file->fail(DurableFile::reasonFor(failure->second));
        else if (::fstat(file->m_platform->fd, &written) != 0)
            file->fail(DurableFile::reasonFor(errno));
        else if (qint64(written.st_size) != file->m_written)
            file->fail(DurableFile::shortWriteText(written.st_size, file->m_written));
        else
            file->m_synced = true;
    }
}

// Returns -1 unless the file was synced and has not failed since.
qint64 StagedFile::sizeOnDisk()
{
    struct stat written { };
    return m_synced && !m_failed && ::fstat(m_platform->fd, &written) == 0 ? qint64(written.st_size) : -1;
}

QByteArray StagedFile::sha256OnDisk()
{
    // Refused before syncing, so the digest describes only durable bytes. An empty result matches
    // no expected digest.
    if (!m_synced || m_failed)
        return {};
    Sha256 hash;
    // readBack is asked for m_written bytes from the descriptor and hands each piece to the hash.
    // If it reports failure, the result is empty.
    if (!DurableFile::readBack(m_platform->fd, m_written, [&hash](QByteArrayView piece) { hash.addData(piece); }))
        return {};
    return hash.result();
}

bool StagedFile::setPermissions(QFileDevice::Permissions permissions)
{
    if (m_failed || !m_platform)
        return false;
    // The file may have no name yet: its entry under /proc names it all the same.
    return QFile::setPermissions(QStringLiteral("/proc/self/fd/%1").arg(m_platform->fd), permissions) ||
        fail(QStringLiteral("파일의 권한을 바꿀 수 없습니다"));
}

// Requires a successful syncTogether; otherwise it fails with the first recorded reason or, if
// there is none, a not-written message.
bool StagedFile::place()
{
    if (!m_synced || m_failed || !m_platform)
        return fail(m_error.isEmpty() ? QStringLiteral("파일이 디스크에 쓰이지 않았습니다") : m_error);
    Platform &p = *m_platform;
    // An empty temporary means the file came from O_TMPFILE and still has no name.
    if (p.temporary.isEmpty()) {
        // The anonymous file gets a name of ours first, to be renamed over the target at once.
        const QByteArray name = p.folder + '/' + QFile::encodeName(DurableFile::temporaryName());
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(p.fd);
        // rename needs a path, so linkat with AT_SYMLINK_FOLLOW through the descriptor's /proc
        // entry first gives the nameless file one.
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0)
            return fail(DurableFile::reasonFor(errno));
        p.temporary = name;
    }
    // fd is set to -1 whatever close returned, so the destructor never closes it a second time.
    const int closed = ::close(p.fd);
    p.fd = -1;
    if (closed != 0)
        return fail(DurableFile::reasonFor(errno)); // a network file system may report a failed write only now
    if (::rename(p.temporary.constData(), p.path.constData()) != 0)
        return fail(DurableFile::reasonFor(errno));
    // Clearing the name keeps the destructor from unlinking the target that now bears it.
    p.temporary.clear();
    return true;
}

void StagedFile::syncNames(const QList<StagedFile *> &files)
{
    // Some file systems cannot do this; the files' data is on disk all the same.
    std::map<dev_t, QByteArray> folders;
    // Only m_platform is checked, so files that failed still contribute their folder.
    for (StagedFile *file : files)
        if (file->m_platform)
            folders.try_emplace(file->m_platform->device, file->m_platform->folder);
    for (const auto &entry : folders) {
        // The folder is opened only as a handle for syncfs on its file system; failure to open or
        // sync is ignored.
        const int fd = ::open(entry.second.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }
}

void StagedFile::setAnonymousTemporaryFiles(bool allowed) { anonymousAllowed = allowed; }

// Returns half the open-file limit left after kOtherFiles, clamped to 16 through 1024. For
// example, a soft limit of 1024 leaves 768 spare and gives 384, while a limit of 256 leaves 0 and
// gives 16. A failed getrlimit or an unlimited limit gives 1024.
qsizetype StagedFile::batchCapacity()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kLargestBatch;
    // Guards the unsigned subtraction against limits at or below kOtherFiles.
    const rlim_t spare = limit.rlim_cur > kOtherFiles ? limit.rlim_cur - kOtherFiles : 0;
    return std::clamp(qsizetype(spare / 2), kSmallestBatch, kLargestBatch);
}

#else

struct StagedFile::Platform {
    explicit Platform(const QString &target) : file(target) { }
    DurableFile file;
};

// Here DurableFile does the temporary file, the flush and the commit; each failure records its
// errorString.
bool StagedFile::open()
{
    m_platform = std::make_unique<Platform>(m_target);
    // fail always returns false, so the expression yields success or the recorded failure.
    return m_platform->file.open(QIODevice::WriteOnly) || fail(m_platform->file.errorString());
}

bool StagedFile::write(const char *data, qsizetype size)
{
    if (m_failed || !m_platform)
        return false;
    if (m_platform->file.write(data, size) != size)
        return fail(m_platform->file.errorString());
    m_written += size;
    return true;
}

void StagedFile::writingDone() { }

// Each file flushes on its own, one after another; one failing does not stop the rest.
void StagedFile::syncTogether(const QList<StagedFile *> &files)
{
    for (StagedFile *file : files) {
        if (file->m_failed || !file->m_platform)
            continue;
        if (file->m_platform->file.flushToDisk())
            file->m_synced = true;
        else
            file->fail(file->m_platform->file.errorString());
    }
}

qint64 StagedFile::sizeOnDisk() { return m_synced && !m_failed ? m_platform->file.sizeOnDisk() : -1; }

QByteArray StagedFile::sha256OnDisk()
{
    return m_synced && !m_failed ? m_platform->file.digestOnDisk(QCryptographicHash::Sha256) : QByteArray();
}

bool StagedFile::setPermissions(QFileDevice::Permissions permissions)
{
    if (m_failed || !m_platform)
        return false;
    return m_platform->file.setPermissions(permissions) || fail(m_platform->file.errorString());
}

bool StagedFile::place()
{
    if (!m_synced || m_failed || !m_platform)
        return fail(m_error.isEmpty() ? QStringLiteral("파일이 디스크에 쓰이지 않았습니다") : m_error);
    return m_platform->file.commit() || fail(m_platform->file.errorString());
}

void StagedFile::syncNames(const QList<StagedFile *> &)
{
    // DurableFile::commit has made the name durable already.
}

void StagedFile::setAnonymousTemporaryFiles(bool allowed) { DurableFile::setAnonymousTemporaryFiles(allowed); }

// A fixed capacity, with no look at the process's open-file limit.
qsizetype StagedFile::batchCapacity() { return 256; }

#endif

StagedFile::StagedFile(const QString &target) : m_target(target) { }

StagedFile::~StagedFile() = default;

// Keeps only the first reason, so later steps such as place do not hide what went wrong. It always
// returns false so that callers can return fail(...).
bool StagedFile::fail(const QString &reason)
{
    if (!m_failed)
        m_error = reason;
    m_failed = true;
    return false;
}
