#pragma once

#include <QString>

// Tells a later start of the main program in the same logon session that an instance runs.
// On Linux a listening socket in the abstract namespace, named after the user and the session's
// runtime folder: the kernel holds the name, so nothing in the file system can delete it, and
// drops it when the process ends, also after a crash. Where that is not to be had, an exclusive
// lock on a file in the runtime folder. On Windows a named file mapping in the logon session's
// namespace, holding the process id of its maker; the system drops it with the last handle, also
// after a crash. The guard lives as long as the object (in practice the process).
class InstanceGuard
{
public:
    explicit InstanceGuard(const QString &name = QStringLiteral("Quenda.exe"));
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    // False only when another living instance holds the guard. Any failure to create the guard
    // (an unwritable runtime folder, say) counts as no other instance running.
    bool acquire();

    // The per-session folder the guard is named after; tests point it elsewhere with
    // QUENDA_RUNTIME_DIR. Without a usable XDG_RUNTIME_DIR a folder of this user's own under
    // the temporary folder, made when missing.
    static QString runtimeFolder();

    // The process that holds the guard of this name in this session, 0 when none (or unknown).
    static qint64 holderProcessId(const QString &name = QStringLiteral("Quenda.exe"));

private:
    QString m_name;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    bool acquireLockFile();
    int m_socket = -1;
    int m_fd = -1;
#endif
};
