#include "instanceguard.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "qtprinters.h"
#include <memory>

namespace {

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
    EXPECT_TRUE(QFile::exists(runtime.dir.filePath(QStringLiteral("Quenda.exe.lock"))));
    first.reset();
    InstanceGuard third;
    EXPECT_TRUE(third.acquire()) << "the guard goes with the instance that held it";
}

TEST(InstanceGuard, OtherSessionsHaveTheirOwnGuard)
{
    RuntimeDir sessionA;
    InstanceGuard a;
    ASSERT_TRUE(a.acquire());
    RuntimeDir sessionB;
    InstanceGuard b;
    EXPECT_TRUE(b.acquire());
}

TEST(InstanceGuard, UnwritableRuntimeFolderCountsAsNoOtherInstance)
{
    qputenv("QUENDA_RUNTIME_DIR", "/nonexistent/folder/for/quenda");
    InstanceGuard guard;
    EXPECT_TRUE(guard.acquire());
    qunsetenv("QUENDA_RUNTIME_DIR");
}

} // namespace
