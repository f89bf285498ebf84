#pragma once

#include <QString>

// Tells a later start of the main program in the same logon session that an instance runs.
// On Linux an exclusive lock on a file in the session's runtime folder; the kernel drops it when
// the process ends, also after a crash. The guard lives as long as the object (in practice the process).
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

    // The folder the guard lives in; tests point it elsewhere with QUENDA_RUNTIME_DIR.
    static QString runtimeFolder();

private:
    QString m_name;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
