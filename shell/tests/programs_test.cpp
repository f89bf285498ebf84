// The installed programs end to end: Quenda hands over to the updater, which starts Quenda again
// with the token; the instance guard refuses a second instance of the same session.
#include "shell/core/instanceguard.h"
#include "shell/core/programfiles.h"
#include "testsupport/copiedprograms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <iterator>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <tlhelp32.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

// Ends a process at once, as a crash would.
void killProcess(qint64 pid)
{
#ifdef Q_OS_WIN
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        TerminateProcess(process, 9);
        CloseHandle(process);
    }
#else
    ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

// The executable files of the running processes.
QStringList runningExecutables()
{
    QStringList executables;
#ifdef Q_OS_WIN
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return executables;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (bool more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t path[MAX_PATH * 4];
        DWORD length = DWORD(std::size(path));
        if (QueryFullProcessImageNameW(process, 0, path, &length))
            executables << QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)));
        CloseHandle(process);
    }
    CloseHandle(snapshot);
#else
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        executables << QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
#endif
    return executables;
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

class Installation
{
public:
    explicit Installation(bool withUpdater)
    {
        folder = dir.path() + QStringLiteral("/Program Files/Quenda 1.0/");
        runtime = dir.path() + QStringLiteral("/run");
        QDir().mkpath(folder);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        copy(ProgramFiles::mainProgram());
        if (withUpdater)
            copy(ProgramFiles::updaterProgram());
    }
    ~Installation()
    {
        if (qint64 pid = runningPid(); pid > 0)
            killProcess(pid);
    }

    void copy(const QString &name)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUENDA_DIST_DIR "/") + name, folder + name)) << name.toStdString();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUENDA_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QUENDA_MESSAGES"), QStringLiteral("stderr"));
        env.remove(QStringLiteral("QUENDA_UPDATE_HOST"));
        findBuildFilesFromCopies(env);
        return env;
    }

    // Runs Quenda from the installation and waits for it to end; returns its standard error.
    QString runMain(const QStringList &arguments, const QProcessEnvironment &env)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(folder + ProgramFiles::mainProgram(), arguments);
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardError());
    }
    QString runMain(const QStringList &arguments) { return runMain(arguments, environment()); }

    // The process that holds the instance guard, or 0.
    qint64 runningPid() const
    {
        const QByteArray saved = qgetenv("QUENDA_RUNTIME_DIR");
        qputenv("QUENDA_RUNTIME_DIR", QFile::encodeName(runtime));
        const qint64 pid = InstanceGuard::holderProcessId();
        saved.isNull() ? qunsetenv("QUENDA_RUNTIME_DIR") : qputenv("QUENDA_RUNTIME_DIR", saved);
        return pid;
    }

    // Processes running one of the installation's programs.
    int runningPrograms() const
    {
        int count = 0;
        for (const QString &exe : runningExecutables()) {
            if (exe.compare(folder + ProgramFiles::mainProgram(), kPathCase) == 0 ||
                exe.compare(folder + ProgramFiles::updaterProgram(), kPathCase) == 0)
                ++count;
        }
        return count;
    }

    qint64 waitForRunning(int ms = 30000) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (qint64 pid = runningPid(); pid > 0)
                return pid;
            QThread::msleep(50);
        }
        return 0;
    }

    QTemporaryDir dir;
    QString folder;
    QString runtime;
};

TEST(Programs, StartWithoutTokenGoesThroughTheUpdaterFromAFolderWithBlanks)
{
    Installation install(true);
    EXPECT_TRUE(install.runMain({}).isEmpty()) << "no message on the way";
    const qint64 pid = install.waitForRunning();
    ASSERT_GT(pid, 0) << "the updater started Quenda with the token";

    const QString second = install.runMain({QStringLiteral("7319ok")});
    EXPECT_TRUE(second.contains(QStringLiteral("이미 실행중입니다."))) << second.toStdString();
    EXPECT_EQ(install.runningPid(), pid) << "the first instance is not disturbed";

    killProcess(pid);
    QElapsedTimer t;
    t.start();
    while (install.runningPid() != 0 && t.elapsed() < 30000)
        QThread::msleep(50);
    EXPECT_EQ(install.runningPid(), 0) << "the guard goes with the process, even when it is killed";
}

TEST(Programs, AnEmptyTokenSettingFallsBackInsteadOfStartingEachOtherForever)
{
    Installation install(true);
    QProcessEnvironment env = install.environment();
    env.insert(QStringLiteral("QUENDA_HANDOFF_TOKEN"), QString());
    const QString err = install.runMain({}, env);
    EXPECT_EQ(err.count(QStringLiteral("HandoffToken")), 1) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("응용 프로그램"))) << err.toStdString();
    const qint64 pid = install.waitForRunning();
    ASSERT_GT(pid, 0) << "Quenda runs with the built-in token";
    // Each program of a chain starts the next before it ends, and the one holding the guard has
    // decided to stay: once it is the installation's only running program, nothing can start any
    // more. A chain would never get there; the updater gets there by ending. Seen on two looks in
    // a row, as one look at the process list could miss a program that starts another and ends
    // while the list is read.
    QElapsedTimer waited;
    waited.start();
    for (int settled = 0; settled < 2 && waited.elapsed() < 30000; QThread::msleep(50))
        settled = install.runningPrograms() == 1 && install.runningPid() == pid ? settled + 1 : 0;
    EXPECT_EQ(install.runningPid(), pid);
    EXPECT_EQ(install.runningPrograms(), 1) << "one Quenda, no chain of starts";
}

TEST(Programs, MissingUpdaterIsNamedByItsFullPath)
{
    Installation install(false);
    const QString err = install.runMain({QStringLiteral("7319OK")});
    EXPECT_EQ(err.trimmed(),
              install.folder + ProgramFiles::updaterProgram() + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
    EXPECT_EQ(install.runningPid(), 0);
}

} // namespace
