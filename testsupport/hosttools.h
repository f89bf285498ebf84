#pragma once
// Programs of the build machine that tests use as independent readers and checkers (python3 with
// xlrd, poppler's pdftotext, zbarimg). The Windows build's tests run under Wine on that machine:
// Wine starts such a program from its Unix path, and the program needs Unix paths for its files.
// Elsewhere both come back unchanged.
#include "wine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <string>

// The program to start for a tool of the build machine: "pdftotext", or a full path such as
// "/usr/bin/python3".
inline QString hostProgram(const QString &name)
{
    if (!runsUnderWine() || name.startsWith(u'/'))
        return name;
    for (const char *folder : {"/usr/local/bin/", "/usr/bin/", "/bin/"}) {
        const QString path = QLatin1String(folder) + name;
        if (QFileInfo::exists(QStringLiteral("Z:") + path))
            return path;
    }
    return name;
}

// A file's path as a tool of the build machine reads it.
inline QString hostPath(const QString &path)
{
#ifdef Q_OS_WIN
    if (!runsUnderWine())
        return path;
    using UnixName = char *(__cdecl *)(const wchar_t *);
    // Through void (*)(), the type that stands for "any function" (no warning of a cast between kinds).
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return path;
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    char *name = unixName(reinterpret_cast<const wchar_t *>(native.utf16()));
    if (!name)
        return path;
    const QString host = QString::fromUtf8(name); // Wine names Unix files in UTF-8
    HeapFree(GetProcessHeap(), 0, name);
    return host;
#else
    return path;
#endif
}

// Runs a tool of the build machine and gives its output, like QProcess. Under Wine a Unix program
// started from a Windows process gets neither the process's pipes nor a handle that tells when it
// ends: there the tool runs in /bin/sh, which writes its output, its errors and finally its exit
// status into files that are read back.
class HostProcess
{
public:
    void start(const QString &program, const QStringList &arguments)
    {
        if (!runsUnderWine()) {
            m_process.start(program, arguments);
            return;
        }
        m_dir = std::make_unique<QTemporaryDir>();
        const QString script = QStringLiteral("o=$1; e=$2; d=$3; shift 3; \"$@\" >\"$o\" 2>\"$e\" </dev/null; "
                                              "echo $? >\"$d.part\"; mv \"$d.part\" \"$d\"");
        launch(QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                           hostPath(file("out")), hostPath(file("err")), hostPath(file("status")), program} +
               arguments);
    }
    bool waitForStarted(int ms = 30000) { return runsUnderWine() || m_process.waitForStarted(ms); }
    bool waitForFinished(int ms = 30000)
    {
        if (!runsUnderWine())
            return m_process.waitForFinished(ms);
        QDeadlineTimer deadline(ms);
        while (!QFileInfo::exists(file("status"))) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }
    void kill()
    {
        if (!runsUnderWine())
            m_process.kill();
    }
    int exitCode() const { return runsUnderWine() ? read("status").trimmed().toInt() : m_process.exitCode(); }
    QByteArray readAllStandardOutput() { return runsUnderWine() ? read("out") : m_process.readAllStandardOutput(); }
    QByteArray readAllStandardError() { return runsUnderWine() ? read("err") : m_process.readAllStandardError(); }

private:
    // Starts the program with nothing to wait for: its handle would never tell its end.
    static void launch(const QStringList &arguments)
    {
#ifdef Q_OS_WIN
        // The command line as the C run-time splits it again: quoted, with backslashes doubled
        // only before a quote.
        QString line;
        for (const QString &argument : arguments) {
            line += line.isEmpty() ? QStringLiteral("\"") : QStringLiteral(" \"");
            int backslashes = 0;
            for (const QChar c : argument) {
                if (c == u'\\') {
                    ++backslashes;
                    continue;
                }
                line += QString(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
                backslashes = 0;
                line += c;
            }
            line += QString(2 * backslashes, u'\\') + u'"';
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::wstring text = line.toStdWString();
        if (CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                           &startup, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
#else
        Q_UNUSED(arguments);
#endif
    }
    QString file(const char *name) const { return m_dir ? m_dir->filePath(QLatin1String(name)) : QString(); }
    QByteArray read(const char *name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_dir;
};
