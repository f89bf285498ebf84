#include "instanceguard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <cstring>
#include <windows.h>
#else
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

InstanceGuard::InstanceGuard(const QString &name) : m_name(name) { }

QString InstanceGuard::runtimeFolder()
{
    const QString own = qEnvironmentVariable("QUENDA_RUNTIME_DIR");
    if (!own.isEmpty())
        return own;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir())
        return xdg;
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    // No session folder (a login without a desktop session, a service): one of this user's own.
    return QDir::tempPath() + QStringLiteral("/quenda-") + QString::number(::getuid());
#endif
}

#ifdef Q_OS_WIN

namespace {

// The mapping's name: the name itself, in the logon session's own namespace. A session that tests
// stand in for with QUENDA_RUNTIME_DIR gets a name of its own.
QString mappingName(const QString &name)
{
    const QString own = qEnvironmentVariable("QUENDA_RUNTIME_DIR");
    if (own.isEmpty())
        return name;
    const QByteArray session =
        QCryptographicHash::hash(own.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return name + u'.' + QString::fromLatin1(session);
}

// The mapping holds the process id of its maker.
constexpr DWORD kMappingSize = sizeof(DWORD);

} // namespace

InstanceGuard::~InstanceGuard()
{
    if (m_handle)
        CloseHandle(m_handle);
}

bool InstanceGuard::acquire()
{
    const QString name = mappingName(m_name);
    HANDLE handle = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize,
                                       reinterpret_cast<LPCWSTR>(name.utf16()));
    if (!handle)
        return true;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Holding it open would keep the mapping alive after the instance that made it ends.
        CloseHandle(handle);
        return false;
    }
    m_handle = handle;
    if (void *view = MapViewOfFile(handle, FILE_MAP_WRITE, 0, 0, kMappingSize)) {
        const DWORD pid = GetCurrentProcessId();
        std::memcpy(view, &pid, sizeof pid);
        UnmapViewOfFile(view);
    }
    return true;
}

qint64 InstanceGuard::holderProcessId(const QString &name)
{
    const QString mapping = mappingName(name);
    HANDLE handle = OpenFileMappingW(FILE_MAP_READ, FALSE, reinterpret_cast<LPCWSTR>(mapping.utf16()));
    if (!handle)
        return 0;
    DWORD pid = 0;
    if (const void *view = MapViewOfFile(handle, FILE_MAP_READ, 0, 0, kMappingSize)) {
        std::memcpy(&pid, view, sizeof pid);
        UnmapViewOfFile(view);
    }
    CloseHandle(handle);
    return pid;
}

#else

namespace {

// "\0quenda/<uid>/<hash of the runtime folder>/<name>": per user and session, and short enough
// for any runtime folder.
sockaddr_un guardAddress(const QString &name, socklen_t *length)
{
    const QByteArray session =
        QCryptographicHash::hash(QFile::encodeName(InstanceGuard::runtimeFolder()), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    QByteArray text = "quenda/" + QByteArray::number(::getuid()) + '/' + session + '/' + name.toUtf8();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    text.truncate(qsizetype(sizeof(address.sun_path)) - 1);
    std::memcpy(address.sun_path + 1, text.constData(), size_t(text.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(text.size()));
    return address;
}

struct Holder {
    bool present = false; // something listens under the name
    bool ours = false; // ... and it runs as this user
    qint64 pid = 0;
};

Holder findHolder(const QString &name)
{
    socklen_t length = 0;
    const sockaddr_un address = guardAddress(name, &length);
    Holder holder;
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return holder;
    if (::connect(probe, reinterpret_cast<const sockaddr *>(&address), length) == 0) {
        holder.present = true;
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0) {
            holder.ours = credentials.uid == ::getuid();
            holder.pid = credentials.pid;
        }
    } else if (errno == EAGAIN) {
        // Its queue is full of earlier probes: a holder that never accepts, as ours does not.
        holder.present = true;
        holder.ours = true;
    }
    ::close(probe);
    return holder;
}

} // namespace

InstanceGuard::~InstanceGuard()
{
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 InstanceGuard::holderProcessId(const QString &name) { return findHolder(name).pid; }

bool InstanceGuard::acquire()
{
    socklen_t length = 0;
    const sockaddr_un address = guardAddress(m_name, &length);
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket >= 0) {
        if (::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), length) == 0 && ::listen(m_socket, 8) == 0)
            return true;
        const bool inUse = errno == EADDRINUSE;
        ::close(m_socket);
        m_socket = -1;
        if (inUse) {
            const Holder holder = findHolder(m_name);
            if (holder.present && holder.ours)
                return false;
            // Another user's process sits on the name (or went just now): the lock file decides.
        }
    }
    return acquireLockFile();
}

bool InstanceGuard::acquireLockFile()
{
    const QString folder = runtimeFolder();
    const QByteArray encodedFolder = QFile::encodeName(folder);
    // The fallback folder under the temporary folder is made here, for this user only, and used
    // only when it is a real folder of this user's.
    if (::mkdir(encodedFolder.constData(), 0700) != 0 && errno != EEXIST)
        return true;
    struct stat info { };
    if (::lstat(encodedFolder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return true;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(m_name + QStringLiteral(".lock")));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return true;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        // The holder's process id, for whoever looks at the file.
        const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
        if (::ftruncate(m_fd, 0) == 0 && ::write(m_fd, pid.constData(), pid.size()) < 0) {
            // The lock alone is the guard; the text is only a courtesy.
        }
        return true;
    }
    const bool held = errno == EWOULDBLOCK;
    ::close(m_fd);
    m_fd = -1;
    return !held;
}

#endif
