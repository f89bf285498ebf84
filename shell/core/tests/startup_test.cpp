/*
 * Tests of the Startup rules: which first argument counts as the hand-off token, how the updater
 * is started, what is shown when it is missing, and how the updater's .temp copy replaces it. The
 * launcher is a recording lambda, so no process is started.
 */
#include "shell/core/programfiles.h"
#include "shell/core/startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

const QString kToken = QStringLiteral("7319");

struct TokenCase {
    QStringList arguments;
    bool accepted;
};

// The token counts only as the whole first argument, or followed by a lowercase "ok". Case,
// blanks, extra digits and position all matter, while arguments after it are ignored.
TEST(HandoffToken, OnlyTheFirstArgumentInEitherFormCounts)
{
    const TokenCase cases[] = {
        {{}, false},
        {{QStringLiteral("7319")}, true},
        {{QStringLiteral("7319ok")}, true},
        {{QStringLiteral("7319OK")}, false},
        {{QStringLiteral("7319 ok")}, false},
        {{QStringLiteral("7319Ok")}, false},
        {{QStringLiteral(" 7319")}, false},
        {{QStringLiteral("73190")}, false},
        {{QStringLiteral("x"), QStringLiteral("7319")}, false},
        {{QStringLiteral("7319"), QStringLiteral("extra"), QStringLiteral("args")}, true},
        {{QStringLiteral("")}, false},
    };
    for (const TokenCase &c : cases)
        EXPECT_EQ(Startup::isHandoffToken(c.arguments, kToken), c.accepted) << c.arguments.join('|').toStdString();
    // With an empty token, an empty first argument must still be refused, so an unset token can
    // never let a start through.
    EXPECT_FALSE(Startup::isHandoffToken({QString()}, QString())) << "an empty token never matches";
}

// One recorded call of the launcher.
struct Launch {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

TEST(Handoff, StartsTheUpdaterByItsFullPathEvenInAFolderWithBlanks)
{
    QTemporaryDir dir;
    // Blanks in both folder names check that the full path reaches the launcher as one program
    // path.
    const QString folder = dir.path() + QStringLiteral("/Program Files/Quenda 1.0/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile updater(folder + ProgramFiles::updaterProgram());
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();

    QList<Launch> launches;
    const auto outcome =
        Startup::handOffToUpdater(folder, [&](const QString &p, const QStringList &a, const QString &w) {
            launches << Launch{p, a, w};
            return true;
        });
    EXPECT_TRUE(outcome.launched);
    EXPECT_TRUE(outcome.message.isEmpty());
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].program, folder + ProgramFiles::updaterProgram());
    // The updater gets no arguments and runs in its own folder, which keeps its trailing
    // separator.
    EXPECT_TRUE(launches[0].arguments.isEmpty());
    EXPECT_EQ(launches[0].workingDirectory, folder);
}

TEST(Handoff, MissingUpdaterGivesThePathFollowedByTheMessage)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    bool launched = false;
    const auto outcome = Startup::handOffToUpdater(folder, [&](const QString &, const QStringList &, const QString &) {
        launched = true;
        return true;
    });
    EXPECT_FALSE(launched);
    EXPECT_FALSE(outcome.launched);
    // The message is the full path with the text joined straight after it, with no separator
    // between.
    EXPECT_EQ(outcome.message,
              folder + ProgramFiles::updaterProgram() + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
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
    // A missing file reads as "<missing>", which no written content equals, so a missing file
    // fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(UpdaterSelfReplace, TheTempCopyTakesTheUpdatersPlace)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    const QString updater = folder + ProgramFiles::updaterProgram();

    // Without a .temp file nothing changes and the call returns false.
    EXPECT_FALSE(Startup::replaceUpdaterFromTemp(folder)) << "nothing to do without a .temp file";

    writeFile(updater, "old");
    writeFile(updater + ".temp", "new");
    EXPECT_TRUE(Startup::replaceUpdaterFromTemp(folder));
    EXPECT_EQ(readFile(updater), "new");
    EXPECT_FALSE(QFile::exists(updater + ".temp"));
    // The file that took the updater's place must also be executable.
    EXPECT_TRUE(QFileInfo(updater).isExecutable());
}

} // namespace
