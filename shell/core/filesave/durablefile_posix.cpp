// DurableFile on POSIX systems: the temporary file is anonymous where the system allows, made and
// renamed relative to the folder's descriptor, and the folder is flushed after the rename.

#include "shell/core/filesave/durablefile.h"
#include "shell/core/filesave/durablefilesystem.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace durablefile {

qint64 writeSome(int fd, const char *data, qint64 size)
{
    return ::write(fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
}

int syncToDisk(int fd) { return ::fsync(fd); }

qint64 sizeOf(int fd)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

qint64 readAt(int fd, char *buffer, qint64 size, qint64 offset)
{
    return ::pread(fd, buffer, size_t(size), off_t(offset));
}

int closeFile(int fd) { return ::close(fd); }

bool processMayRun(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH; }

} // namespace durablefile

DurableFile::Platform::~Platform()
{
    if (fd >= 0)
        ::close(fd);
    if (!temporary.isEmpty() && dir >= 0)
        ::unlinkat(dir, temporary.constData(), 0);
    if (dir >= 0)
        ::close(dir);
}

bool DurableFile::open(OpenMode mode)
{
    if (refuseMode(mode))
        return false;
    QFileInfo info(m_path);
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget()); // write where the link points, keep the link
    const QString folder = info.absolutePath();
    removeStale(folder);

    auto platform = std::make_unique<Platform>();
    platform->targetName = QFile::encodeName(info.fileName());
    platform->dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (platform->dir < 0)
        return fail(reasonFor(errno));
    struct stat old { };
    platform->replacing = ::fstatat(platform->dir, platform->targetName.constData(), &old, 0) == 0;
    if (platform->replacing && ::faccessat(platform->dir, platform->targetName.constData(), W_OK, 0) != 0)
        return fail(reasonFor(errno));

#ifdef O_TMPFILE
    if (anonymousTemporaryFiles())
        platform->fd = ::openat(platform->dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
#endif
    for (int attempt = 0; platform->fd < 0 && attempt < 16; ++attempt) {
        const QByteArray name = QFile::encodeName(temporaryName());
        platform->fd = ::openat(platform->dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (platform->fd >= 0)
            platform->temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (platform->fd < 0)
        return fail(reasonFor(errno));
    if (platform->replacing && ::fchmod(platform->fd, old.st_mode & 07777) != 0)
        return fail(reasonFor(errno)); // the new file keeps the old one's permissions
    m_platform = std::move(platform);
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool DurableFile::setPermissions(QFileDevice::Permissions permissions)
{
    if (!m_platform)
        return fail(QStringLiteral("파일이 열려 있지 않습니다"));
    mode_t mode = 0;
    const struct {
        QFileDevice::Permission qt;
        mode_t bit;
    } bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &b : bits)
        if (permissions & b.qt)
            mode |= b.bit;
    if (::fchmod(m_platform->fd, mode) != 0)
        return fail(reasonFor(errno));
    return true;
}

bool DurableFile::commit()
{
    if (!isOpen() || !m_platform)
        return fail(QStringLiteral("파일이 열려 있지 않습니다"));
    Platform &p = *m_platform;
    auto failed = [this](int reason) {
        fail(reasonFor(reason));
        discard();
        return false;
    };
    if (!flushToDisk()) {
        discard();
        return false;
    }
    if (p.temporary.isEmpty()) {
        // Give the flushed anonymous file a name of ours, to be renamed over the target at once.
        const QByteArray name = QFile::encodeName(temporaryName());
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(p.fd);
        if (::linkat(AT_FDCWD, self.constData(), p.dir, name.constData(), AT_SYMLINK_FOLLOW) != 0)
            return failed(errno);
        p.temporary = name;
    }
    if (!closeWritten()) {
        discard();
        return false;
    }
    if (::renameat(p.dir, p.temporary.constData(), p.dir, p.targetName.constData()) != 0)
        return failed(errno);
    p.temporary.clear();
    // The rename itself is on disk only when the folder is. Some file systems cannot flush a
    // folder; the file's data is on disk all the same.
    ::fsync(p.dir);
    committed();
    return true;
}
