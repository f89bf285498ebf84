#include "instanceguard.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

InstanceGuard::InstanceGuard(const QString &name) : m_name(name) {}

QString InstanceGuard::runtimeFolder()
{
    const QString own = qEnvironmentVariable("QUENDA_RUNTIME_DIR");
    if (!own.isEmpty())
        return own;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty())
        return xdg;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

#ifdef Q_OS_WIN

InstanceGuard::~InstanceGuard()
{
    if (m_handle)
        CloseHandle(m_handle);
}

bool InstanceGuard::acquire()
{
    m_handle = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1,
                                  reinterpret_cast<LPCWSTR>(m_name.utf16()));
    return !(m_handle && GetLastError() == ERROR_ALREADY_EXISTS);
}

#else

InstanceGuard::~InstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceGuard::acquire()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return true;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(m_name + QStringLiteral(".lock")));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
