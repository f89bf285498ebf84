#include "shell/core/filesave/durablefile.h"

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
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::atomic<bool> anonymousAllowed{true};

const QString kPrefix = QStringLiteral("~quenda-save.");
const QString kSuffix = QStringLiteral(".tmp");
constexpr qint64 kForeignStaleSeconds = 24 * 60 * 60; // no save on another machine takes a day
constexpr qint64 kReadBackChunk = 1024 * 1024;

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

} // namespace

QString DurableFile::temporaryName()
{
    return kPrefix + hostTag() + u'.' + QString::number(QCoreApplication::applicationPid()) + u'.' +
        QString::number(QRandomGenerator::global()->generate(), 16) + kSuffix;
}

namespace {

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
    for (const QString &stale : DurableFile::staleTemporaryFiles(folder))
        QFile::remove(stale);
}

} // namespace

QString DurableFile::shortWriteText(qint64 onDisk, qint64 written)
{
    return QStringLiteral("파일이 디스크에 다 쓰이지 않았습니다 (%1 / %2 바이트)").arg(onDisk).arg(written);
}

#ifdef Q_OS_WIN

struct DurableFile::Platform {
    QFile file;
    bool created = false; // the temporary file is ours, to be removed unless it took the target's place

    ~Platform()
    {
        if (!created)
            return;
        file.close();
        QFile::remove(file.fileName());
    }
};

#else

struct DurableFile::Platform {
    int dir = -1;
    int fd = -1;
    QByteArray targetName;
    QByteArray temporary; // the temporary file's name in the folder, empty while it has none
    bool replacing = false;

    ~Platform()
    {
        if (fd >= 0)
            ::close(fd);
        if (!temporary.isEmpty() && dir >= 0)
            ::unlinkat(dir, temporary.constData(), 0);
        if (dir >= 0)
            ::close(dir);
    }
};

#endif

DurableFile::DurableFile(const QString &path, QObject *parent) : QIODevice(parent), m_path(path) { }

DurableFile::~DurableFile() { discard(); }

void DurableFile::setAnonymousTemporaryFiles(bool allowed) { anonymousAllowed = allowed; }

QStringList DurableFile::staleTemporaryFiles(const QString &folder)
{
    QStringList stale;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {kPrefix + u'*' + kSuffix}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &info : entries)
        if (!ownerMayRun(info.fileName(), info))
            stale << info.absoluteFilePath();
    return stale;
}

QString DurableFile::reasonFor(int error)
{
#ifdef EDQUOT
    if (error == EDQUOT)
        return QStringLiteral("디스크 공간이 부족합니다");
#endif
    if (error == ENOSPC)
        return QStringLiteral("디스크 공간이 부족합니다");
    return QString::fromLocal8Bit(std::strerror(error));
}

bool DurableFile::fail(const QString &reason)
{
    if (!m_failed)
        setErrorString(reason);
    m_failed = true;
    return false;
}

void DurableFile::discard()
{
    m_platform.reset(); // closes the file and removes a temporary name
    if (isOpen())
        QIODevice::close();
}

void DurableFile::cancel() { discard(); }

#ifdef Q_OS_WIN

bool DurableFile::open(OpenMode mode)
{
    if ((mode & (ReadOnly | Append)) || !(mode & WriteOnly) || isOpen()) {
        setErrorString(QStringLiteral("DurableFile writes a new file only"));
        return false;
    }
    m_written = 0;
    m_failed = m_flushed = false;
    const QFileInfo info(m_path);
    removeStale(info.absolutePath());
    if (info.exists() && !info.isWritable())
        return fail(QStringLiteral("쓰기 금지된 파일입니다"));
    m_platform = std::make_unique<Platform>();
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_platform->file.setFileName(QDir(info.absolutePath()).filePath(temporaryName()));
        if (m_platform->file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_platform->created = true;
            break;
        }
    }
    if (!m_platform->file.isOpen()) {
        const QString reason = m_platform->file.errorString();
        m_platform.reset();
        return fail(reason);
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 DurableFile::writeData(const char *data, qint64 size)
{
    if (m_failed || !m_platform)
        return -1;
    if (m_platform->file.write(data, size) != size) {
        fail(m_platform->file.errorString());
        return -1;
    }
    m_written += size;
    return size;
}

bool DurableFile::flushToDisk()
{
    if (m_failed || !m_platform)
        return fail(errorString());
    if (m_flushed)
        return true;
    QFile &file = m_platform->file;
    if (!file.flush())
        return fail(file.errorString());
    const HANDLE handle = HANDLE(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return fail(QStringLiteral("파일을 디스크에 쓸 수 없습니다"));
    const qint64 onDisk = file.size();
    if (onDisk != m_written)
        return fail(shortWriteText(onDisk, m_written));
    m_flushed = true;
    return true;
}

qint64 DurableFile::sizeOnDisk() { return flushToDisk() ? m_platform->file.size() : -1; }

QByteArray DurableFile::digestOnDisk(QCryptographicHash::Algorithm algorithm)
{
    if (!flushToDisk() || !m_platform->file.seek(0))
        return {};
    QCryptographicHash hash(algorithm);
    qint64 read = 0;
    while (read < m_written) {
        const QByteArray chunk = m_platform->file.read(std::min(kReadBackChunk, m_written - read));
        if (chunk.isEmpty())
            return {};
        hash.addData(chunk);
        read += chunk.size();
    }
    return hash.result();
}

bool DurableFile::setPermissions(QFileDevice::Permissions permissions)
{
    if (!m_platform || !m_platform->file.setPermissions(permissions))
        return fail(QStringLiteral("파일의 권한을 바꿀 수 없습니다"));
    return true;
}

bool DurableFile::commit()
{
    if (!isOpen() || !m_platform)
        return fail(QStringLiteral("파일이 열려 있지 않습니다"));
    if (!flushToDisk()) {
        discard();
        return false;
    }
    QFile &file = m_platform->file;
    const QString temporary = file.fileName();
    file.close();
    if (file.error() != QFileDevice::NoError) {
        fail(file.errorString());
        QFile::remove(temporary);
        discard();
        return false;
    }
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(temporary.utf16()), reinterpret_cast<LPCWSTR>(m_path.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(QStringLiteral("파일을 바꿀 수 없습니다 (오류 %1)").arg(GetLastError()));
        QFile::remove(temporary);
        discard();
        return false;
    }
    m_platform->created = false; // it is the target now
    m_platform.reset();
    QIODevice::close();
    return true;
}

#else

bool DurableFile::open(OpenMode mode)
{
    if ((mode & (ReadOnly | Append)) || !(mode & WriteOnly) || isOpen()) {
        setErrorString(QStringLiteral("DurableFile writes a new file only"));
        return false;
    }
    m_written = 0;
    m_failed = m_flushed = false;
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
    if (anonymousAllowed)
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

qint64 DurableFile::writeData(const char *data, qint64 size)
{
    if (m_failed || !m_platform)
        return -1;
    const char *p = data;
    qint64 left = size;
    while (left > 0) {
        const ssize_t n = ::write(m_platform->fd, p, size_t(std::min<qint64>(left, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(reasonFor(errno));
            return -1;
        }
        p += n;
        left -= n;
    }
    m_written += size;
    return size;
}

bool DurableFile::flushToDisk()
{
    if (m_failed || !m_platform)
        return fail(errorString());
    if (m_flushed)
        return true;
    if (::fsync(m_platform->fd) != 0)
        return fail(reasonFor(errno));
    struct stat written { };
    if (::fstat(m_platform->fd, &written) != 0)
        return fail(reasonFor(errno));
    if (qint64(written.st_size) != m_written)
        return fail(shortWriteText(written.st_size, m_written));
    m_flushed = true;
    return true;
}

qint64 DurableFile::sizeOnDisk()
{
    struct stat written { };
    return flushToDisk() && ::fstat(m_platform->fd, &written) == 0 ? qint64(written.st_size) : -1;
}

QByteArray DurableFile::digestOnDisk(QCryptographicHash::Algorithm algorithm)
{
    if (!flushToDisk())
        return {};
    QCryptographicHash hash(algorithm);
    if (!readBack(m_platform->fd, m_written, [&hash](QByteArrayView piece) { hash.addData(piece); }))
        return {};
    return hash.result();
}

bool DurableFile::readBack(int fd, qint64 size, const std::function<void(QByteArrayView)> &take)
{
    QByteArray chunk(std::min(kReadBackChunk, std::max<qint64>(size, 1)), Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        const ssize_t n =
            ::pread(fd, chunk.data(), size_t(std::min<qint64>(chunk.size(), size - offset)), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        take(QByteArrayView(chunk.constData(), n));
        offset += n;
    }
    return true;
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
    const int closed = ::close(p.fd);
    p.fd = -1;
    if (closed != 0)
        return failed(errno); // a network file system may report a failed write only now
    if (::renameat(p.dir, p.temporary.constData(), p.dir, p.targetName.constData()) != 0)
        return failed(errno);
    p.temporary.clear();
    // The rename itself is on disk only when the folder is. Some file systems cannot flush a
    // folder; the file's data is on disk all the same.
    ::fsync(p.dir);
    m_platform.reset();
    QIODevice::close();
    return true;
}

#endif
