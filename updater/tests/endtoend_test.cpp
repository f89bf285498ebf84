// The real Quenda_autoUpdate, run unattended in a temporary installation against the local
// update server, with a stand-in main program that records how it was started.
#include "testsupport/copiedprograms.h"
#include "testsupport/updateserver.h"
#include "testsupport/wine.h"

#include "shell/core/programfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// Texts the updater writes, searched for in its standard error, where run sends its messages.
const QString kToken = QStringLiteral("7319");
const QString kNewer = QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다.");
const QString kCompleted = QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!");
// The start of a failure report, so counting it counts the reports.
const QString kFailed = QStringLiteral("처리 실패!!!\r\n");
const QString kNoVersion = QStringLiteral("서버테이블에 버전정보가 없습니다.");

QByteArray readFile(const QString &path);

// The stand-in main program (testsupport/updater_standin.cpp), a real program of the platform.
QString standInProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral(QUENDA_DIST_DIR "/../tests/updater-standin.exe");
#else
    return QStringLiteral(QUENDA_DIST_DIR "/../tests/updater-standin");
#endif
}

// A main program that carries a version marker and writes its name and arguments to "started.txt":
// the stand-in with both appended.
QByteArray standIn(const char *version, const char *name)
{
    // Read once per test process and reused by every standIn call.
    static const QByteArray program = readFile(standInProgram());
    return program + "\n# QUENDA-FILE-VERSION:" + version + "\nQUENDA-STANDIN-NAME:" + name + "\n";
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so it never matches an expected content, not even an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Outcome {
    int exitCode = -1;
    QString messages; // everything the updater wrote on standard error
    QStringList started; // the stand-in's name, then its arguments; empty when nothing started
};

// A temporary installation holding a copy of the built updater and, unless no version is given, an
// old main program; the runtime folder made by run sits beside the installation folder, not in it,
// so entries() does not see it.
class Installation
{
public:
    // A null version leaves the installation without a main program.
    explicit Installation(const char *installedVersion)
    {
        const QString updater = QStringLiteral(QUENDA_DIST_DIR "/") + ProgramFiles::updaterProgram();
        // The installation folder's name has a space and a dot, so every run of the updater works
        // on such a path.
        m_folder = m_dir.path() + QStringLiteral("/Quenda 1.0/");
        QDir().mkpath(m_folder);
        EXPECT_TRUE(QFile::copy(updater, m_folder + ProgramFiles::updaterProgram())) << updater.toStdString();
        // The copy is made startable by its owner.
        QFile::setPermissions(m_folder + ProgramFiles::updaterProgram(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (installedVersion)
            put(ProgramFiles::mainProgram(), standIn(installedVersion, "old"), true);
    }

    QString folder() const { return m_folder; }
    QString path(const QString &relative) const { return m_folder + relative; }
    QByteArray read(const QString &relative) const { return readFile(path(relative)); }

    // Makes the parent folders first; with executable set the owner may run the file, as the main
    // program must.
    void put(const QString &relative, const QByteArray &content, bool executable = false) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    }

    // Every file and folder of the installation, relative, sorted.
    QStringList entries() const
    {
        QStringList all;
        // Hidden and system entries are included so hidden leftovers show as well; each path loses
        // the installation prefix, e.g. "data/empty", and the list is sorted so comparisons do not
        // depend on the walk's order.
        QDirIterator it(m_folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next().mid(m_folder.size());
        all.sort();
        return all;
    }

    // Runs the installed updater unattended against the given database and mirror and returns its
    // exit code, its standard error and how the main program was started.
    Outcome run(const VersionDatabase &db, const FtpMirror &mirror, const QHash<QString, QString> &overrides = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display is needed with the offscreen platform.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUENDA_MESSAGES"), QStringLiteral("stderr"));
        // The updater is pointed at the test servers through these variables: loopback host, their
        // ports, the database's name and the mirror's user.
        env.insert(QStringLiteral("QUENDA_HANDOFF_TOKEN"), kToken);
        env.insert(QStringLiteral("QUENDA_UPDATE_HOST"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("QUENDA_DB_PORT"), QString::number(VersionDatabase::port()));
        env.insert(QStringLiteral("QUENDA_DB_NAME"), db.name());
        env.insert(QStringLiteral("QUENDA_FTP_PORT"), QString::number(FtpMirror::port()));
        env.insert(QStringLiteral("QUENDA_FTP_USER"), mirror.user());
        // Removed so a CA file set in the test's own environment never reaches a plain-FTP run;
        // the TLS case passes one through overrides.
        env.remove(QStringLiteral("QUENDA_FTP_CA_FILE"));
        // Qt complains on standard error without a runtime folder; keep that channel for the messages.
        const QString runtime = m_dir.path() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        findBuildFilesFromCopies(env);
        // Overrides go in last and win over every value above; an empty value replaces rather than
        // removes, as the no-server test needs.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            env.insert(it.key(), it.value());

        Outcome outcome;
        QProcess updater;
        updater.setProcessEnvironment(env);
        updater.setWorkingDirectory(m_dir.path());
        updater.start(path(ProgramFiles::updaterProgram()), {});
        // After two minutes the updater is killed and reaped; the outcome is still collected so
        // the other checks report too.
        if (!updater.waitForFinished(120000)) {
            updater.kill();
            updater.waitForFinished();
            ADD_FAILURE() << "the updater did not end";
        }
        outcome.exitCode = updater.exitCode();
        outcome.messages = QString::fromUtf8(updater.readAllStandardError());
        // The main program is started detached, so it may record itself after the updater has
        // ended. The updater starts whatever main program the installation has when it ends;
        // without one nothing can start, and there is nothing to wait for.
        const QString started = path(QStringLiteral("started.txt"));
        // Polls every 20 ms for at most 30 seconds, so a start that never comes costs 30 seconds.
        if (QFile::exists(path(ProgramFiles::mainProgram()))) {
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(started) && waited.elapsed() < 30000)
                QThread::msleep(20);
        }
        if (QFile::exists(started)) {
            // One line per item: "new\n7319ok\n" gives {"new", "7319ok"}; empty lines are dropped.
            outcome.started = QString::fromUtf8(readFile(started)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Removed so entries() lists only what the updater left.
            QFile::remove(started);
        }
        return outcome;
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

class UpdaterEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_UPDATE_SERVER();
        if (!QFile::exists(QStringLiteral(QUENDA_DIST_DIR "/") + ProgramFiles::updaterProgram()))
            GTEST_SKIP() << "Quenda_autoUpdate is not built";
        ASSERT_TRUE(QFile::exists(standInProgram())) << standInProgram().toStdString();
    }
};

const QStringList kPlainStart = {QStringLiteral("old"), kToken};

TEST_F(UpdaterEndToEnd, ANewerServerVersionBringsTheWholeMirrorAndANewMainProgram)
{
    // Once over plain FTP and once over TLS; the TLS pass is left out when the mirror has no TLS
    // port or the run is under Wine.
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "FTP over TLS" : "plain FTP");
        if (tls && !FtpMirror::tlsPort())
            continue;
        if (tls && runsUnderWine()) {
            // See the TLS test of FtpClient: under Wine the data connections over TLS fail.
            std::printf("FTP over TLS left out: under Wine, schannel (secur32) breaks TLS data connections\n");
            continue;
        }
        VersionDatabase db;
        db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
        db.addRow(QStringLiteral("other"), QStringLiteral("9999"));
        FtpMirror mirror(QStringLiteral("e2e-newer"));
        mirror.put(ProgramFiles::mainProgram(), standIn("1.0.0.2", "new"));
        mirror.put(ProgramFiles::updaterProgram(), "new updater");
        mirror.put(QStringLiteral("data/list.txt"), "new list");
        mirror.put(QStringLiteral("docs/guide/manual.txt"), "manual");
        Installation inst("1.0.0.1");
        // The old list is longer than the new one, so the exact comparison below also shows that
        // no old tail is left.
        inst.put(QStringLiteral("data/list.txt"), "old list, longer than the new one");

        QHash<QString, QString> overrides;
        if (tls)
            overrides = {{QStringLiteral("QUENDA_FTP_PORT"), QString::number(FtpMirror::tlsPort())},
                         {QStringLiteral("QUENDA_FTP_CA_FILE"), FtpMirror::tlsCa()}};
        const Outcome out = inst.run(db, mirror, overrides);
        EXPECT_EQ(out.exitCode, 0);
        EXPECT_TRUE(out.messages.contains(kNewer)) << out.messages.toStdString();
        EXPECT_TRUE(out.messages.contains(kCompleted)) << out.messages.toStdString();
        EXPECT_FALSE(out.messages.contains(kFailed)) << out.messages.toStdString();
        EXPECT_EQ(inst.read(QStringLiteral("data/list.txt")), QByteArray("new list"));
        EXPECT_EQ(inst.read(QStringLiteral("docs/guide/manual.txt")), QByteArray("manual"));
        EXPECT_EQ(inst.read(ProgramFiles::mainProgram()), standIn("1.0.0.2", "new"));
        EXPECT_TRUE(QFileInfo(inst.path(ProgramFiles::mainProgram())).isExecutable());
        // The updater's own new copy is only downloaded beside it as a .temp, while the main
        // program's .temp has already taken the main program's place.
        EXPECT_EQ(inst.read(ProgramFiles::updaterProgram() + QStringLiteral(".temp")), QByteArray("new updater"));
        EXPECT_FALSE(QFile::exists(inst.path(ProgramFiles::mainProgram() + QStringLiteral(".temp"))));
        EXPECT_EQ(out.started, (QStringList{QStringLiteral("new"), kToken + QStringLiteral("ok")}));
    }
}

TEST_F(UpdaterEndToEnd, AVersionThatIsNotGreaterDownloadsNothingButMakesTheFolders)
{
    const struct {
        const char *server;
        const char *installed;
    } cases[] = {
        {"1001", "1.0.0.1"},
        {"10010", "1.0.0.9"}, // compared as texts: "1001" then "0" against "1009"
        {"1.0.0.2", "1.0.0.1"}, // a dot sorts before the digits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.server) + " against " + c.installed);
        VersionDatabase db;
        db.addRow(QStringLiteral("label"), QString::fromLatin1(c.server));
        FtpMirror mirror(QStringLiteral("e2e-same"));
        mirror.put(ProgramFiles::mainProgram(), standIn("9.9.9.9", "new"));
        mirror.put(QStringLiteral("data/list.txt"), "new list");
        // An empty server folder, which must still be made locally though nothing is downloaded.
        mirror.mkdir(QStringLiteral("data/empty"));
        Installation inst(c.installed);
        const Outcome out = inst.run(db, mirror);
        EXPECT_FALSE(out.messages.contains(kNewer)) << out.messages.toStdString();
        EXPECT_FALSE(out.messages.contains(kCompleted));
        // Folders are made although no file comes: data and data/empty appear, data/list.txt does
        // not.
        EXPECT_EQ(inst.entries(),
                  (QStringList{ProgramFiles::mainProgram(), ProgramFiles::updaterProgram(), QStringLiteral("data"),
                               QStringLiteral("data/empty")}));
        EXPECT_EQ(out.started, (QStringList{QStringLiteral("old"), kToken}));
    }
}

TEST_F(UpdaterEndToEnd, AMissingOrEmptyVersionIsReportedAndNothingIsDownloaded)
{
    // A NULL version, an empty one and no row at all; the "no row" text only marks the last case
    // and is never stored.
    for (const QVariant &version : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("no row"))}) {
        SCOPED_TRACE(version.isNull() ? "NULL" : version.toString().toStdString());
        VersionDatabase db;
        if (version.toString() != QLatin1String("no row"))
            db.addRow(QStringLiteral("label"), version);
        FtpMirror mirror(QStringLiteral("e2e-empty-version"));
        mirror.put(QStringLiteral("a.txt"), "a");
        Installation inst("1.0.0.1");
        const Outcome out = inst.run(db, mirror);
        // Each case gets the same message, no file and the plain start.
        EXPECT_TRUE(out.messages.contains(kNoVersion)) << out.messages.toStdString();
        EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("a.txt"))));
        EXPECT_EQ(out.started, kPlainStart);
    }
}

TEST_F(UpdaterEndToEnd, AServerThatCannotBeReachedStillStartsTheMainProgram)
{
    // A loopback port nobody listens on.
    const QString closedPort = QStringLiteral("1");
    {
        SCOPED_TRACE("database down");
        VersionDatabase db;
        db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
        FtpMirror mirror(QStringLiteral("e2e-db-down"));
        mirror.put(QStringLiteral("data/a.txt"), "a");
        Installation inst("1.0.0.1");
        const Outcome out = inst.run(db, mirror, {{QStringLiteral("QUENDA_DB_PORT"), closedPort}});
        // With the database down, the report opens with the connection failure and holds the
        // failure prefix; the folders are still made but no file arrives.
        EXPECT_TRUE(out.messages.startsWith(QStringLiteral("DB연결 실패!!!\r\n"))) << out.messages.toStdString();
        EXPECT_TRUE(out.messages.contains(kFailed)) << out.messages.toStdString();
        EXPECT_FALSE(out.messages.contains(kNewer));
        EXPECT_TRUE(QFileInfo(inst.path(QStringLiteral("data"))).isDir());
        EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("data/a.txt"))));
        EXPECT_EQ(out.started, kPlainStart);
    }
    {
        SCOPED_TRACE("FTP server down");
        VersionDatabase db;
        db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
        FtpMirror mirror(QStringLiteral("e2e-ftp-down"));
        mirror.put(QStringLiteral("data/a.txt"), "a");
        Installation inst("1.0.0.1");
        const Outcome out = inst.run(db, mirror, {{QStringLiteral("QUENDA_FTP_PORT"), closedPort}});
        // With the FTP server down, the connection message is the only output and not even the
        // data folder is made.
        EXPECT_EQ(out.messages.trimmed(),
                  QStringLiteral("Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 되어 있지 않거나\r\r서버에 "
                                 "접속할수 없는 계정입니다."));
        EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("data"))));
        EXPECT_EQ(out.started, kPlainStart);
    }
}

TEST_F(UpdaterEndToEnd, OnlyTheProgramFilesAtTheRootAreSpecial)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("e2e-special"));
    // A file named like the main program but inside a folder is an ordinary file and is written in
    // place.
    mirror.put(QStringLiteral("sub/") + ProgramFiles::mainProgram(), "sub program");
#ifndef Q_OS_WIN
    // Windows' file names ignore case: there this name is the main program's.
    mirror.put(ProgramFiles::mainProgram().toLower(), "lower case");
#endif
    Installation inst("1.0.0.1");
    const Outcome out = inst.run(db, mirror);
    EXPECT_EQ(inst.read(QStringLiteral("sub/") + ProgramFiles::mainProgram()), QByteArray("sub program"));
#ifndef Q_OS_WIN
    EXPECT_EQ(inst.read(ProgramFiles::mainProgram().toLower()), QByteArray("lower case"));
#endif
    // No .temp is made, no completion is reported and the old program starts.
    EXPECT_FALSE(QFile::exists(inst.path(ProgramFiles::mainProgram() + QStringLiteral(".temp"))));
    EXPECT_FALSE(out.messages.contains(kCompleted));
    EXPECT_EQ(out.started, kPlainStart);
}

TEST_F(UpdaterEndToEnd, ANewMainProgramLeftByAnEarlierRunIsPutInPlace)
{
    VersionDatabase db;
    // 1001 is not newer, so nothing is downloaded, yet the .temp put there before the run is still
    // moved into place by the closing step.
    db.addRow(QStringLiteral("label"), QStringLiteral("1001"));
    FtpMirror mirror(QStringLiteral("e2e-left-temp"));
    mirror.put(QStringLiteral("a.txt"), "a");
    Installation inst("1.0.0.1");
    inst.put(ProgramFiles::mainProgram() + QStringLiteral(".temp"), standIn("1.0.0.2", "new"), true);
    const Outcome out = inst.run(db, mirror);
    EXPECT_FALSE(out.messages.contains(kNewer));
    EXPECT_TRUE(out.messages.contains(kCompleted));
    EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("a.txt"))));
    EXPECT_EQ(out.started, (QStringList{QStringLiteral("new"), kToken + QStringLiteral("ok")}));
}

TEST_F(UpdaterEndToEnd, EmptyServerFoldersAreMadeAndAServerWithoutFilesIsNotChecked)
{
    {
        SCOPED_TRACE("an empty folder beside a file");
        VersionDatabase db;
        db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
        FtpMirror mirror(QStringLiteral("e2e-empty-dir"));
        mirror.mkdir(QStringLiteral("empty/deeper"));
        mirror.put(QStringLiteral("a.txt"), "a");
        Installation inst("1.0.0.1");
        const Outcome out = inst.run(db, mirror);
        // The nested empty folders are made next to the downloaded file.
        EXPECT_EQ(inst.entries(),
                  (QStringList{ProgramFiles::mainProgram(), ProgramFiles::updaterProgram(), QStringLiteral("a.txt"),
                               QStringLiteral("empty"), QStringLiteral("empty/deeper")}));
        EXPECT_EQ(out.started, kPlainStart);
    }
    {
        SCOPED_TRACE("no file at all");
        VersionDatabase db;
        db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
        FtpMirror mirror(QStringLiteral("e2e-no-files"));
        mirror.mkdir(QStringLiteral("empty"));
        Installation inst("1.0.0.1");
        const Outcome out = inst.run(db, mirror);
        // With folders but no file the run announces no update, though 1002 is newer than 1001,
        // and it still makes the folder.
        EXPECT_FALSE(out.messages.contains(kNewer)) << out.messages.toStdString();
        EXPECT_TRUE(QFileInfo(inst.path(QStringLiteral("empty"))).isDir());
        EXPECT_EQ(out.started, kPlainStart);
    }
}

TEST_F(UpdaterEndToEnd, AFailedOrBrokenDownloadLeavesTheOldFileAndTheOthersArrive)
{
    QByteArray big(2 * 1024 * 1024, 'n');
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "connection dropped in the middle" : "transfer refused");
        VersionDatabase db;
        db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
        FtpMirror mirror(QStringLiteral("e2e-failing"));
        mirror.put(QStringLiteral("a.txt"), "new a");
        mirror.put(QStringLiteral("b.bin"), big);
        mirror.put(QStringLiteral("c.txt"), "new c");
        if (cut)
            mirror.cutTransfers({QStringLiteral("b.bin")});
        else
            mirror.denyTransfers({QStringLiteral("b.bin")});
        Installation inst("1.0.0.1");
        inst.put(QStringLiteral("b.bin"), "old b");
        const Outcome out = inst.run(db, mirror);
        // Exactly one failure report, for b.bin; a.txt and c.txt, listed around it, still arrive.
        EXPECT_EQ(out.messages.count(kFailed), 1) << out.messages.toStdString();
        // The old b.bin keeps its content, so the failed download did not touch it.
        EXPECT_EQ(inst.read(QStringLiteral("b.bin")), QByteArray("old b"));
        EXPECT_EQ(inst.read(QStringLiteral("a.txt")), QByteArray("new a"));
        EXPECT_EQ(inst.read(QStringLiteral("c.txt")), QByteArray("new c"));
        // No half-written file is left behind.
        EXPECT_EQ(inst.entries(),
                  (QStringList{ProgramFiles::mainProgram(), ProgramFiles::updaterProgram(), QStringLiteral("a.txt"),
                               QStringLiteral("b.bin"), QStringLiteral("c.txt")}));
        EXPECT_EQ(out.started, kPlainStart);
    }
}

TEST_F(UpdaterEndToEnd, NamesThatWouldLeaveTheInstallationAreSkipped)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("e2e-hostile"));
    // Listing lines for a file "../evil" and a folder "..", which only the listing shows;
    // MirrorName::isSafe refuses such names, one holding '/' and the other being "..".
    QStringList listed = {QStringLiteral("-rw-r--r--   1 owner    group           4 Dec 13 01:00 ../evil"),
                          QStringLiteral("drwxr-xr-x   2 owner    group        4096 Dec 13 01:00 ..")};
#ifdef Q_OS_WIN
    // Windows would make the name a folder "a" with a file "b" in the mirror: only listed there.
    listed << QStringLiteral("-rw-r--r--   1 owner    group           9 Dec 13 01:00 a\\b");
#else
    // A real file whose name holds a backslash, another name isSafe refuses.
    mirror.put(QStringLiteral("a\\b"), "backslash");
#endif
    mirror.put(QStringLiteral("fine.txt"), "fine");
    mirror.put(QStringLiteral("evil"), "evil");
    mirror.addListingLines(listed);
    Installation inst("1.0.0.1");
    const Outcome out = inst.run(db, mirror);
    EXPECT_EQ(inst.read(QStringLiteral("fine.txt")), QByteArray("fine"));
    EXPECT_EQ(inst.read(QStringLiteral("evil")), QByteArray("evil"));
    // Nothing is written outside the installation, and the skipped names raise no failure report.
    EXPECT_FALSE(QFile::exists(inst.folder() + QStringLiteral("../evil")));
    EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("a\\b"))));
    EXPECT_FALSE(out.messages.contains(kFailed)) << out.messages.toStdString();
    EXPECT_EQ(out.started, kPlainStart);
}

TEST_F(UpdaterEndToEnd, AnEndlessFolderTreeEndsTheRunWithAnErrorAndStillStartsTheMainProgram)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("e2e-deep"));
    // 70 nested folders named d, six more than the 64 levels the error message names.
    mirror.mkdir(QStringList(70, QStringLiteral("d")).join(QLatin1Char('/')));
    mirror.put(QStringLiteral("a.txt"), "a");
    Installation inst("1.0.0.1");
    const Outcome out = inst.run(db, mirror);
    EXPECT_TRUE(out.messages.contains(QStringLiteral("folders nested deeper than 64 levels")))
        << out.messages.toStdString();
    // No update is announced; a.txt, beside the deep tree, is not downloaded either.
    EXPECT_FALSE(out.messages.contains(kNewer));
    EXPECT_EQ(out.started, kPlainStart);
    // The walk that was given up leaves none of the folders it made.
    EXPECT_EQ(inst.entries(), (QStringList{ProgramFiles::mainProgram(), ProgramFiles::updaterProgram()}));
}

// The names under which new programs wait for the closing step belong to the updater: a server
// entry by such a name is skipped, and only a downloaded program makes the closing step report
// an update.
TEST_F(UpdaterEndToEnd, AServerEntryNamedLikeAWaitingNewProgramIsSkipped)
{
    // The name a downloaded main program waits under until the closing step.
    const QString waiting = ProgramFiles::mainProgram() + QStringLiteral(".temp");
    const struct {
        const char *name;
        const char *server;
        bool folder;
        bool updated;
    } cases[] = {
        {"a folder, no update due", "1001", true, false},
        {"a folder, an update due", "1002", true, true},
        {"a file, an update due", "1002", false, true},
    };
    // A folder of that name with 1001, so no update; the same folder with 1002, where the real
    // main program arrives; a planted file of that name with 1002, where the real main program,
    // not the planted one, is put in place.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VersionDatabase db;
        db.addRow(QStringLiteral("label"), QString::fromLatin1(c.server));
        FtpMirror mirror(QStringLiteral("e2e-temp-name"));
        mirror.put(ProgramFiles::mainProgram(), standIn("1.0.0.2", "new"));
        if (c.folder)
            mirror.put(waiting + QStringLiteral("/inside.txt"), "inside");
        else
            mirror.put(waiting, standIn("6.6.6.6", "planted"));
        Installation inst("1.0.0.1");
        const Outcome out = inst.run(db, mirror);
        EXPECT_EQ(out.messages.contains(kCompleted), c.updated) << out.messages.toStdString();
        EXPECT_FALSE(out.messages.contains(kFailed)) << out.messages.toStdString();
        // The installed program is the new one only when an update was due, and never the planted
        // 6.6.6.6.
        EXPECT_EQ(inst.read(ProgramFiles::mainProgram()), standIn(c.updated ? "1.0.0.2" : "1.0.0.1", c.updated ? "new" : "old"));
        // Neither the server's entry nor a waiting program is left under that name.
        EXPECT_FALSE(QFileInfo::exists(inst.path(waiting)));
        EXPECT_EQ(out.started, (QStringList{QLatin1String(c.updated ? "new" : "old"),
                                            c.updated ? kToken + QStringLiteral("ok") : kToken}));
    }
}

// One listing line that cannot be read, or one name that cannot be a file's, costs that entry only.
TEST_F(UpdaterEndToEnd, AnOddListingLineSkipsItsEntryAndTheRestIsMirrored)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("e2e-odd-line"));
    mirror.put(ProgramFiles::mainProgram(), standIn("1.0.0.2", "new"));
    mirror.put(QStringLiteral("data/list.txt"), "list");
    // A name holding a carriage return cannot be a file's here and is skipped.
    mirror.put(QStringLiteral("carriage\rreturn.txt"), "cr");
    // A size of "12x" cannot be read, so odd.txt is skipped as well.
    mirror.addListingLines({QStringLiteral("-rw-r--r--   1 owner    group         12x Dec 13 01:00 odd.txt")});
    Installation inst("1.0.0.1");
    const Outcome out = inst.run(db, mirror);
    EXPECT_FALSE(out.messages.contains(kFailed)) << out.messages.toStdString();
    EXPECT_TRUE(out.messages.contains(kCompleted)) << out.messages.toStdString();
    EXPECT_EQ(inst.read(QStringLiteral("data/list.txt")), QByteArray("list"));
    // Only the program files and data/list.txt are present: neither odd entry left a file.
    EXPECT_EQ(inst.entries(), (QStringList{ProgramFiles::mainProgram(), ProgramFiles::updaterProgram(),
                                           QStringLiteral("data"), QStringLiteral("data/list.txt")}));
    EXPECT_EQ(out.started, (QStringList{QStringLiteral("new"), kToken + QStringLiteral("ok")}));
}

TEST_F(UpdaterEndToEnd, FilesThatDoNotMatchTheIntegrityListAreNotPutInPlace)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("e2e-sums"));
    const QByteArray program = standIn("1.0.0.2", "new");
    mirror.put(ProgramFiles::mainProgram(), program);
    mirror.put(QStringLiteral("data/good.txt"), "good");
    mirror.put(QStringLiteral("data/bad.txt"), "tampered");
    mirror.put(QStringLiteral("unlisted.txt"), "unlisted");
    auto sum = [](const QByteArray &content) {
        return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
    };
    // Each line is a hex SHA-256 digest, two spaces and the server path; data/bad.txt's digest is
    // of other content, and unlisted.txt has no line.
    mirror.put(QStringLiteral("SHA256SUMS"),
               sum(program) + "  " + ProgramFiles::mainProgram().toUtf8() + "\n" + sum("good") + "  data/good.txt\n" +
                   sum("bad as published") + "  data/bad.txt\n");
    Installation inst("1.0.0.1");
    inst.put(QStringLiteral("data/bad.txt"), "old bad");
    const Outcome out = inst.run(db, mirror);
    // Two failure reports; the mismatched file keeps its old content, the unlisted one is not
    // written, and the listed files, the main program included, are put in place.
    EXPECT_EQ(out.messages.count(kFailed), 2) << out.messages.toStdString();
    EXPECT_EQ(inst.read(QStringLiteral("data/good.txt")), QByteArray("good"));
    EXPECT_EQ(inst.read(QStringLiteral("data/bad.txt")), QByteArray("old bad"));
    EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("unlisted.txt"))));
    EXPECT_EQ(inst.read(ProgramFiles::mainProgram()), program);
    EXPECT_EQ(out.started, (QStringList{QStringLiteral("new"), kToken + QStringLiteral("ok")}));
}

TEST_F(UpdaterEndToEnd, WithoutAnUpdateServerTheMainProgramStartsAtOnce)
{
    VersionDatabase db;
    FtpMirror mirror(QStringLiteral("e2e-no-server"));
    Installation inst("1.0.0.1");
    // An empty update host: the main program starts with nothing written to standard error.
    const Outcome out = inst.run(db, mirror, {{QStringLiteral("QUENDA_UPDATE_HOST"), QString()}});
    EXPECT_TRUE(out.messages.isEmpty()) << out.messages.toStdString();
    EXPECT_EQ(out.started, kPlainStart);

    // Without a main program the closing step reports the missing file by its path and starts
    // nothing, and run does not wait for a start.
    Installation without(nullptr);
    const Outcome missing = without.run(db, mirror);
    EXPECT_TRUE(missing.messages.contains(without.path(ProgramFiles::mainProgram()) +
                                          QStringLiteral("응용 프로그램을 찾을수가 없습니다.")))
        << missing.messages.toStdString();
    EXPECT_TRUE(missing.started.isEmpty());
}

} // namespace
