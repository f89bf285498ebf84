/*
 * Tests version comparison and the reading of version markers from files.
 * VersionCompare::withoutDots turns an installed dotted version into plain text. isServerNewer
 * then compares the server's text against that text character by character. ExeGetFileVersionInfo
 * looks for the marker in a file's bytes, fills a TVersionInfo and returns 0 when it finds one and
 * -1 when it does not. One test reads the built main program and is skipped when that program has
 * not been built.
 */
#include "shell/core/programfiles.h"
#include "updater/core/versioncompare.h"
#include "updater/core/versioninfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

TEST(VersionCompare, RemovesTheDotsOfAFileVersion)
{
    EXPECT_EQ(VersionCompare::withoutDots(QStringLiteral("1.0.0.2")), QStringLiteral("1002"));
    EXPECT_EQ(VersionCompare::withoutDots(QStringLiteral("10.20.30.40")), QStringLiteral("10203040"));
    EXPECT_EQ(VersionCompare::withoutDots(QString()), QString());
    // A text of dots only gives nothing, the same as an empty version.
    EXPECT_EQ(VersionCompare::withoutDots(QStringLiteral("..")), QString());
    // Each join keeps at most 20 characters of what follows the dot.
    EXPECT_EQ(VersionCompare::withoutDots(QStringLiteral("1.") + QString(30, QLatin1Char('7'))),
              QStringLiteral("1") + QString(20, QLatin1Char('7')));
}

TEST(VersionCompare, ComparesTheTextsCharacterByCharacter)
{
    const struct {
        const char *server;
        const char *installed;
        bool update;
    } cases[] = {
        {"1002", "1.0.0.1", true},
        {"1001", "1.0.0.1", false},
        {"10010", "1.0.0.9", false}, // the fourth character decides: 1 before 9
        {"1.0.0.2", "1.0.0.1", false}, // "." sorts before the digits
        {"10011", "1.0.0.1", true}, // begins with the local digits and is longer
        {"1001", "1.0.0.1.1", false}, // the beginning of a longer text is the smaller
        {"", "1.0.0.1", false},
        {"1", "", true}, // a program without version block is always updated
        {"", "", false},
    };
    for (const auto &c : cases) {
        const QString local = VersionCompare::withoutDots(QString::fromLatin1(c.installed));
        EXPECT_EQ(VersionCompare::isServerNewer(QString::fromLatin1(c.server), local), c.update)
            << c.server << " against " << c.installed;
    }
}

TEST(VersionInfo, ReadsTheMarkerOfTheBuiltMainProgram)
{
    // QUENDA_DIST_DIR is a string-literal macro, joined at compile time with the slash that
    // follows it.
    const QString program = QStringLiteral(QUENDA_DIST_DIR "/") + ProgramFiles::mainProgram();
    // The test is skipped, not failed, when no built program is at that path.
    if (!QFile::exists(program))
        GTEST_SKIP() << "the main program is not built: " << program.toStdString();
    TVersionInfo info;
    EXPECT_EQ(ExeGetFileVersionInfo(program, info), 0);
    EXPECT_EQ(info.FileVersion, QStringLiteral("1.0.0.2"));
    // InfoStr holds ten field names, and FileVersion must sit at index 2.
    EXPECT_EQ(InfoStr.size(), 10);
    EXPECT_EQ(InfoStr[2], QStringLiteral("FileVersion"));
}

TEST(VersionInfo, FilesWithoutAMarkerGiveTenEmptyFields)
{
    QTemporaryDir dir;
    // The arrays given a length keep their embedded NULs: the marked case is 38 bytes, with the
    // version followed by a NUL and three more bytes. The "%s" after the first marker is no
    // version, so the second marker's is taken; a version run straight into a letter, as in
    // "1.0x", is rejected.
    const struct {
        const char *name;
        QByteArray content;
        int result;
        const char *version;
    } cases[] = {
        {"marked",
         QByteArray("\x7f"
                    "ELF...QUENDA-FILE-VERSION:1.0.0.1\0...",
                    38),
         0, "1.0.0.1"},
        {"script", "#!/bin/sh\n# QUENDA-FILE-VERSION:2.3.4.5\nexit 0\n", 0, "2.3.4.5"},
        {"second marker", QByteArray("QUENDA-FILE-VERSION:%s\0QUENDA-FILE-VERSION:1.2\0", 46), 0, "1.2"},
        {"at the end", "QUENDA-FILE-VERSION:9.9", 0, "9.9"},
        {"no marker", "just bytes", -1, ""},
        {"marker without version", QByteArray("QUENDA-FILE-VERSION:\0", 21), -1, ""},
        {"version not ended", "QUENDA-FILE-VERSION:1.0x", -1, ""},
        {"empty", "", -1, ""},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        TVersionInfo info;
        // A field set before the call must come back empty, so the call resets every field,
        // whether a marker is found or not.
        info.CompanyName = QStringLiteral("stale");
        EXPECT_EQ(ExeGetFileVersionInfo(path, info), c.result) << c.name;
        EXPECT_EQ(info.FileVersion, QString::fromLatin1(c.version)) << c.name;
        EXPECT_TRUE(info.CompanyName.isEmpty()) << c.name;
    }
    TVersionInfo info;
    // A file that does not exist gives -1, the same as a file without a marker.
    EXPECT_EQ(ExeGetFileVersionInfo(dir.filePath(QStringLiteral("missing")), info), -1);
}

} // namespace
