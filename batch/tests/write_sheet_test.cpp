/*
 * Runs quenda-batch write-sheet in child processes and checks the result through Python's xlrd,
 * started as a HostProcess with the path mapped by hostPath. runBatch gives back the combined
 * output and passes the exit status through its pointer. readBack turns ResultSheet into
 * '|'-joined rows of s: or n: cells. The tests cover writing one list twice into a workbook, input
 * encodings that are read or refused, and a save that runs out of disk space, which must keep the
 * earlier workbook byte for byte.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/hosttools.h"

namespace {

// Stdout and stderr are joined in that order, so error text can be searched whichever stream
// carried it.
QString runBatch(const QStringList &args, int *code)
{
    QProcess p;
    p.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), args);
    p.waitForFinished(60000);
    *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Cell types and values of ResultSheet as xlrd (an independent reader) sees them.
QString readBack(const QString &path)
{
    // 'ns'[ctype == 1] picks s for xlrd's text cells and n for every other type. The ISBN
    // therefore reads s:9788936433598 as text and n:9788936433598.0 as a number.
    HostProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xlrd\nsh = xlrd.open_workbook(sys.argv[1]).sheet_by_name('ResultSheet')\n"
                            "print('|'.join(','.join('%s:%s' % ('ns'[c.ctype == 1], c.value) for c in sh.row(r)) for r "
                            "in range(sh.nrows)))"),
             hostPath(path)});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(WriteSheetCommandTest, WritesAndExtendsAWorkbookWithATextColumn)
{
    QTemporaryDir dir;
    const QString tsv = dir.filePath(QStringLiteral("in.tsv"));
    {
        QFile f(tsv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("No\tISBN\n1\t9788936433598\n");
    }
    int code = -1;
    // Writing to "out" produces out.xls. Its read-back shows this run's text ISBN after the second
    // run's numeric one.
    runBatch({QStringLiteral("write-sheet"), tsv, dir.filePath(QStringLiteral("out")), QStringLiteral("--text-column"),
              QStringLiteral("2")},
             &code);
    ASSERT_EQ(code, 0);
    runBatch({QStringLiteral("write-sheet"), tsv, dir.filePath(QStringLiteral("out.xls"))}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(readBack(dir.filePath(QStringLiteral("out.xls"))),
              QStringLiteral("s:No,s:ISBN|n:1.0,n:9788936433598.0|s:No,s:ISBN|n:1.0,s:9788936433598"));
    // An input with no output path is a usage error (2), while a missing input file is a failure
    // (1).
    runBatch({QStringLiteral("write-sheet"), tsv}, &code);
    EXPECT_EQ(code, 2);
    runBatch({QStringLiteral("write-sheet"), dir.filePath(QStringLiteral("missing.tsv")),
              dir.filePath(QStringLiteral("x.xls"))},
             &code);
    EXPECT_EQ(code, 1);
}

TEST(WriteSheetCommandTest, ReadsTheListInItsOwnEncodingOrRefusesIt)
{
    // Zero bytes sit inside the UTF-16 case, so it passes its length. A case with a null firstCell
    // must exit 1 and write nothing.
    const struct {
        const char *name;
        QByteArray bytes;
        int code;
        const char *firstCell; // nullptr: no workbook written
    } cases[] = {
        {"utf-8", QByteArray("\xeb\x8f\x84\xec\x84\x9c\xeb\xaa\x85\tx\n"), 0, "도서명"},
        {"utf-8 with mark", QByteArray("\xef\xbb\xbf\xeb\x8f\x84\xec\x84\x9c\xeb\xaa\x85\tx\n"), 0, "도서명"},
        {"utf-16 with mark", QByteArray("\xff\xfe\xc4\xb3\x1c\xc1\x85\xba\x09\x00x\x00\n\x00", 14), 0, "도서명"},
        {"code page 949", QByteArray("\xb5\xb5\xbc\xad\xb8\xed\tx\n"), 0, "도서명"},
        {"neither", QByteArray("\xb5\xff\xff\tx\n"), 1, nullptr},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString tsv = dir.filePath(QStringLiteral("in.tsv"));
        {
            QFile f(tsv);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QString out = dir.filePath(QStringLiteral("out.xls"));
        int code = -1;
        const QString said = runBatch({QStringLiteral("write-sheet"), tsv, out}, &code);
        EXPECT_EQ(code, c.code) << c.name << ": " << said.toStdString();
        if (c.firstCell) {
            EXPECT_EQ(readBack(out), QStringLiteral("s:%1,s:x").arg(QString::fromUtf8(c.firstCell))) << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(out)) << c.name;
            EXPECT_TRUE(said.contains(QStringLiteral("nothing written"))) << said.toStdString();
        }
    }
}

// A disk too small for the new workbook: the operator reads why, and the old file stays whole.
// Runs in a user and mount namespace of its own with a small in-memory file system.
TEST(WriteSheetCommandTest, AFullDiskSaysSoAndKeepsTheOldWorkbook)
{
#ifdef Q_OS_WIN
    // GTEST_SKIP returns from the test, so on Windows nothing below runs.
    GTEST_SKIP() << "the small disk is a tmpfs in a Linux user namespace";
#endif
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.tsv"));
    const QString big = dir.filePath(QStringLiteral("big.tsv"));
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("No\t도서명\n1\t아몬드\n");
        QFile g(big);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // Twenty thousand rows make the second workbook too large for the 192k file system, while
        // the small list fits.
        for (int i = 0; i < 20000; ++i)
            g.write(QStringLiteral("%1\t책 제목 %1번\t%2\n").arg(i).arg(i * 7919 % 100000).toUtf8());
    }
    // $1 is the mount point, $2 is quenda-batch, $3 and $4 are the small and big lists, and $5 is
    // the temporary directory outside the small disk. The failing write sits in an if and cmp sits
    // in an && list, so set -e does not end the script at either.
    const QString script = QStringLiteral("set -e\n"
                                          "mount -t tmpfs -o size=192k quenda-full \"$1\"\n"
                                          "\"$2\" write-sheet \"$3\" \"$1/out.xls\" >/dev/null\n"
                                          "cp \"$1/out.xls\" \"$5/before.xls\"\n"
                                          "if \"$2\" write-sheet \"$4\" \"$1/out.xls\"; then echo SAVED; fi\n"
                                          "cmp -s \"$1/out.xls\" \"$5/before.xls\" && echo KEPT\n"
                                          "ls -A \"$1\"\n");
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    QProcess p;
    // unshare -r maps the user to root and -m gives a new mount namespace, so mount works without
    // privileges where the kernel allows it. The "sh" after the script becomes $0.
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), disk,
             QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), small, big, dir.path()});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Errors from unshare or mount mean this host cannot give the test its small disk, so the test
    // is skipped rather than failed.
    if (err.contains(QStringLiteral("unshare")) || err.contains(QStringLiteral("mount")))
        GTEST_SKIP() << "no user namespace with a file system of its own here: " << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("디스크 공간이 부족합니다"))) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("SAVED"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("KEPT"))) << out.toStdString();
    // Of the names ls prints, the ones containing a dot must be out.xls alone.
    EXPECT_EQ(out.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral(".")), QStringList{QStringLiteral("out.xls")})
        << "no temporary file left: " << out.toStdString();
}

} // namespace
