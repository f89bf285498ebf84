/*
 * Tests the restart helpers with a stubbed process launcher. startMainProgram must build the main
 * program's path, argument and working directory. closingStep moves a waiting .temp copy into
 * place and starts the main program with the token, or the token plus ok after a replacement. It
 * reports messages through a callback. Temporary folders and a read-only small disk set up
 * present, missing and unwritable files.
 */
#include "shell/core/programfiles.h"
#include "updater/core/restart.h"

#include "testsupport/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

TEST(Restart, StartsTheMainProgramWithTheTokenPlainOrWithOk)
{
    // A folder with a space and a trailing slash; the program's name is appended to it as is.
    const QString folder = QStringLiteral("/opt/Quenda 1.0/");
    for (bool replaced : {false, true}) {
        QString program, workingDirectory;
        QStringList arguments;
        EXPECT_TRUE(startMainProgram(folder, QStringLiteral("7319"), replaced,
                                     [&](const QString &p, const QStringList &a, const QString &w) {
                                         program = p;
                                         arguments = a;
                                         workingDirectory = w;
                                         return true;
                                     }));
        EXPECT_EQ(program, folder + ProgramFiles::mainProgram());
        // The token is the only argument, with ok appended when the program was replaced: 7319
        // becomes 7319ok.
        EXPECT_EQ(arguments, QStringList{replaced ? QStringLiteral("7319ok") : QStringLiteral("7319")});
        EXPECT_EQ(workingDirectory, folder);
    }
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ClosingStep, StartsTheMainProgramOnlyWhenItExistsAndPutsANewCopyInPlace)
{
    const struct {
        const char *name;
        bool program;
        bool temp;
        bool started;
        const char *argument;
        const char *programAfter;
        bool messageIsCompletion;
    } cases[] = {
        {"plain start", true, false, true, "7319", "old", false},
        {"new copy waiting", true, true, true, "7319ok", "new", true},
        {"no main program", false, false, false, "", "<missing>", false},
        {"only the new copy", false, true, false, "", "<missing>", false},
    };
    // Each case starts in an empty temporary folder, with the main program and its .temp copy each
    // present or not.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString program = folder + ProgramFiles::mainProgram();
        if (c.program)
            writeFile(program, "old");
        if (c.temp)
            writeFile(program + QStringLiteral(".temp"), "new");
        QStringList arguments;
        QStringList messages;
        const bool started = closingStep(
            folder, QStringLiteral("7319"),
            [&](const QString &, const QStringList &a, const QString &) {
                arguments = a;
                return true;
            },
            [&](const QString &text) { messages << text; });
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(arguments.value(0), QString::fromLatin1(c.argument));
        EXPECT_EQ(readFile(program), QByteArray(c.programAfter));
        QStringList expected;
        // A replacement gives the completion message. A missing main program gives its path
        // followed by a not-found text, and every other case gives no message.
        if (c.messageIsCompletion)
            expected << QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!");
        else if (!c.program)
            expected << program + QStringLiteral("응용 프로그램을 찾을수가 없습니다.");
        EXPECT_EQ(messages, expected);
        // The .temp copy is used up when it replaces the program, and left alone when there is no
        // main program to replace.
        EXPECT_EQ(QFile::exists(program + QStringLiteral(".temp")), c.temp && !c.program);
    }
}

// Runs the closing step in `folder` with the plain token 7319; returns the main program's arguments.
QStringList closeIn(const QString &folder, QStringList *messages)
{
    QStringList arguments;
    closingStep(
        folder, QStringLiteral("7319"),
        [&](const QString &, const QStringList &a, const QString &) {
            arguments = a;
            return true;
        },
        [&](const QString &text) { *messages << text; });
    return arguments;
}

TEST(ClosingStep, ANewCopyThatCannotTakeThePlaceIsReportedAndKeptForTheNextRun)
{
    SmallDisk disk;
    REQUIRE_SMALL_DISK(disk);
    const QString program = disk.path() + ProgramFiles::mainProgram();
    writeFile(program, "old");
    writeFile(program + QStringLiteral(".temp"), "new");
    // A read-only disk blocks the replacement. The old program is then started with the plain
    // token, one failure message is given, and both files stay for the next run.
    ASSERT_TRUE(disk.setReadOnly(true));
    QStringList messages;
    const QStringList arguments = closeIn(disk.path(), &messages);
    disk.setReadOnly(false);
    EXPECT_EQ(arguments, QStringList{QStringLiteral("7319")});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("업데이트 실패-"))) << messages[0].toStdString();
    EXPECT_EQ(readFile(program), QByteArray("old"));
    EXPECT_EQ(readFile(program + QStringLiteral(".temp")), QByteArray("new"));
}

TEST(ClosingStep, AFolderNamedLikeTheNewCopyIsNoUpdate)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString program = folder + ProgramFiles::mainProgram();
    writeFile(program, "old");
    // A folder with the copy's name must not count as a new copy: the plain token is used and no
    // message appears.
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral(".temp/inside")));
    QStringList messages;
    EXPECT_EQ(closeIn(folder, &messages), QStringList{QStringLiteral("7319")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(readFile(program), QByteArray("old"));
}

} // namespace
