/*
 * Tests of InstanceGuard, the lock that lets one instance run per session, each run against a
 * runtime folder named by the QUENDA_RUNTIME_DIR environment variable. They show that a guard's
 * hold ends with the object that took it. They also show that two folders give two separate
 * guards, and that the hold survives the folder's files being removed or the folder not existing.
 */
#include "shell/core/instanceguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"
#include <memory>

namespace {

// Points QUENDA_RUNTIME_DIR at a fresh temporary folder for one test; on destruction the variable
// is unset, not set back to any earlier value.
struct RuntimeDir {
    QTemporaryDir dir;
    RuntimeDir() { qputenv("QUENDA_RUNTIME_DIR", dir.path().toUtf8()); }
    ~RuntimeDir() { qunsetenv("QUENDA_RUNTIME_DIR"); }
};

TEST(InstanceGuard, SecondInstanceRefusedUntilTheFirstEnds)
{
    RuntimeDir runtime;
    auto first = std::make_unique<InstanceGuard>();
    ASSERT_TRUE(first->acquire());
    InstanceGuard second;
    EXPECT_FALSE(second.acquire()) << "the same session already runs an instance";
    EXPECT_EQ(InstanceGuard::holderProcessId(), QCoreApplication::applicationPid());
    // Destroying the first guard is what releases it; holderProcessId then reads 0.
    first.reset();
    EXPECT_EQ(InstanceGuard::holderProcessId(), 0);
    InstanceGuard third;
    EXPECT_TRUE(third.acquire()) << "the guard goes with the instance that held it";
}

TEST(InstanceGuard, OtherSessionsHaveTheirOwnGuard)
{
    RuntimeDir sessionA;
    InstanceGuard a;
    ASSERT_TRUE(a.acquire());
    // A second folder is set while a still holds its guard, so b gets a separate guard: the hold
    // is tied to the folder in force when acquire runs.
    RuntimeDir sessionB;
    InstanceGuard b;
    EXPECT_TRUE(b.acquire());
}

TEST(InstanceGuard, EmptyingTheRuntimeFolderDoesNotReleaseTheGuard)
{
    RuntimeDir runtime;
    InstanceGuard first;
    ASSERT_TRUE(first.acquire());
    // Removes every file, hidden and system ones included, to show that the hold does not rest on
    // a file in the folder.
    for (const QString &name : QDir(runtime.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(runtime.dir.filePath(name));
    InstanceGuard second;
    EXPECT_FALSE(second.acquire());
}

TEST(InstanceGuard, MissingRuntimeFolderStillGuards)
{
    struct Cases {
        const char *quendaRuntime; // nullptr: unset
        const char *xdgRuntime;
    } cases[] = {
        {"/nonexistent/folder/for/quenda", nullptr},
        {nullptr, nullptr},
        {nullptr, "/nonexistent/xdg/runtime"},
    };
    // Saved so the real XDG_RUNTIME_DIR can be put back after the cases change it.
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    for (const Cases &c : cases) {
        c.quendaRuntime ? qputenv("QUENDA_RUNTIME_DIR", c.quendaRuntime) : qunsetenv("QUENDA_RUNTIME_DIR");
        c.xdgRuntime ? qputenv("XDG_RUNTIME_DIR", c.xdgRuntime) : qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_FALSE(InstanceGuard::runtimeFolder().isEmpty());
        // first and second are destroyed at the end of each pass, so the next case starts with no
        // hold.
        InstanceGuard first(QStringLiteral("QuendaGuardTest.exe"));
        EXPECT_TRUE(first.acquire()) << (c.quendaRuntime ? c.quendaRuntime : "-");
        InstanceGuard second(QStringLiteral("QuendaGuardTest.exe"));
        EXPECT_FALSE(second.acquire()) << (c.quendaRuntime ? c.quendaRuntime : "-");
    }
    qunsetenv("QUENDA_RUNTIME_DIR");
    xdg.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", xdg);
}

} // namespace
