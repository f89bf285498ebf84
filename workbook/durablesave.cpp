#include "durablesave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace DurableSave {

namespace {

std::atomic<bool> anonymousAllowed{true};

const QString kPrefix = QStringLiteral("~quenda-save.");
const QString kSuffix = QStringLiteral(".tmp");
constexpr qint64 kForeignStaleSeconds = 24 * 60 * 60; // no save on another machine takes a day

// The host part of our temporary names: ASCII letters, digits and hyphens only, so that a name
// splits cleanly at its dots.
QString hostTag()
{
    QString host = QSysInfo::machineHostName().left(40);
    for (QChar &c : host)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
            c = u'-';
    return host.isEmpty() ? QStringLiteral("host") : host;
}

QString temporaryName()
{
    return kPrefix + hostTag() + u'.' + QString::number(QCoreApplication::applicationPid()) + u'.' +
        QString::number(QRandomGenerator::global()->generate(), 16) + kSuffix;
}

// Whether the save that made the temporary file `name` may still be running.
bool ownerMayRun(const QString &name, const QFileInfo &info)
{
    const QStringList parts = name.mid(kPrefix.size()).chopped(kSuffix.size()).split(u'.');
    if (parts.size() != 3)
        return true; // not one of ours after all
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || pid <= 0)
        return true;
    if (parts[0] != hostTag())
        return info.lastModified().secsTo(QDateTime::currentDateTime()) < kForeignStaleSeconds;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#endif
}

void removeStale(const QString &folder)
{
    for (const QString &stale : staleTemporaryFiles(folder))
        QFile::remove(stale);
}

QString reasonFor(int error)
{
#ifdef EDQUOT
    if (error == EDQUOT)
        return QStringLiteral("디스크 공간이 부족합니다");
#endif
    if (error == ENOSPC)
        return QStringLiteral("디스크 공간이 부족합니다");
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void setAnonymousTemporaryFiles(bool allowed) { anonymousAllowed = allowed; }

QStringList staleTemporaryFiles(const QString &folder)
{
    QStringList stale;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {kPrefix + u'*' + kSuffix}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &info : entries)
        if (!ownerMayRun(info.fileName(), info))
            stale << info.absoluteFilePath();
    return stale;
}

#ifdef Q_OS_WIN

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    removeStale(info.absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

#else

namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(std::min<qint64>(left, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    QFileInfo info(path);
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget()); // write where the link points, keep the link
    const QString folder = info.absolutePath();
    const QByteArray targetName = QFile::encodeName(info.fileName());
    removeStale(folder);

    Descriptor dir;
    dir.fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) {
        *error = reasonFor(errno);
        return false;
    }
    struct stat old { };
    const bool replacing = ::fstatat(dir.fd, targetName.constData(), &old, 0) == 0;
    if (replacing && ::faccessat(dir.fd, targetName.constData(), W_OK, 0) != 0) {
        *error = reasonFor(errno);
        return false;
    }

    Descriptor file;
    QByteArray temporary;
#ifdef O_TMPFILE
    if (anonymousAllowed)
        file.fd = ::openat(dir.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    const bool anonymous = file.fd >= 0;
    for (int attempt = 0; !anonymous && file.fd < 0 && attempt < 16; ++attempt) {
        temporary = QFile::encodeName(temporaryName());
        file.fd = ::openat(dir.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            break;
    }
    if (file.fd < 0) {
        *error = reasonFor(errno);
        return false;
    }
    auto fail = [&](int reason) {
        if (!temporary.isEmpty())
            ::unlinkat(dir.fd, temporary.constData(), 0);
        *error = reasonFor(reason);
        return false;
    };
    if (replacing)
        ::fchmod(file.fd, old.st_mode & 07777); // the new file keeps the old one's permissions
    if (!writeAll(file.fd, bytes) || ::fsync(file.fd) != 0)
        return fail(errno);
    if (anonymous) {
        // Give the flushed file a name of ours, to be renamed over the target at once.
        temporary = QFile::encodeName(temporaryName());
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd);
        if (::linkat(AT_FDCWD, self.constData(), dir.fd, temporary.constData(), AT_SYMLINK_FOLLOW) != 0) {
            const int reason = errno;
            temporary.clear();
            return fail(reason);
        }
    }
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0)
        return fail(errno); // a network file system may report a failed write only now
    if (::renameat(dir.fd, temporary.constData(), dir.fd, targetName.constData()) != 0)
        return fail(errno);
    // The rename itself is on disk only when the folder is. Some file systems cannot flush a
    // folder; the file's data is on disk all the same.
    ::fsync(dir.fd);
    return true;
}

#endif

} // namespace DurableSave
