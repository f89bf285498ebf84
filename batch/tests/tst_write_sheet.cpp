/*
 * Runs quenda-batch write-sheet as a child process and reads the workbook back through Python's
 * xlrd to see which cells came out as text. runBatch returns stdout followed by stderr and hands
 * the exit status back through its pointer. readBack prints ResultSheet's rows joined by '|', with
 * each cell shown as s: or n: and its value. One test writes the same list twice into one
 * workbook, with and without --text-column, and the other feeds one header row in several
 * encodings.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// code must point to an int. Stdout comes before stderr in the returned text, so how the two
// interleaved is lost.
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
    // xlrd's cell type 1 is text, so 's' marks text and 'n' marks any other type. A number cell
    // prints like 9788936433598.0.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xlrd\nsh = xlrd.open_workbook(sys.argv[1]).sheet_by_name('ResultSheet')\n"
                            "print('|'.join(','.join('%s:%s' % ('ns'[c.ctype == 1], c.value) for c in sh.row(r)) for r in range(sh.nrows)))"),
             path});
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
    // Written to "out" with no extension, yet the read-back of out.xls below holds this run's text
    // ISBN, so the command saved it as out.xls.
    runBatch({QStringLiteral("write-sheet"), tsv, dir.filePath(QStringLiteral("out")), QStringLiteral("--text-column"),
              QStringLiteral("2")}, &code);
    ASSERT_EQ(code, 0);
    runBatch({QStringLiteral("write-sheet"), tsv, dir.filePath(QStringLiteral("out.xls"))}, &code);
    ASSERT_EQ(code, 0);
    // The second run's rows, with the ISBN as a number, come ahead of the first run's rows, where
    // --text-column kept it as text.
    EXPECT_EQ(readBack(dir.filePath(QStringLiteral("out.xls"))),
              QStringLiteral("s:No,s:ISBN|n:1.0,n:9788936433598.0|s:No,s:ISBN|n:1.0,s:9788936433598"));
    runBatch({QStringLiteral("write-sheet"), tsv}, &code);
    EXPECT_EQ(code, 2);
    runBatch({QStringLiteral("write-sheet"), dir.filePath(QStringLiteral("missing.tsv")), dir.filePath(QStringLiteral("x.xls"))}, &code);
    EXPECT_EQ(code, 1);
}

TEST(WriteSheetCommandTest, ReadsTheListInItsOwnEncodingOrRefusesIt)
{
    // The UTF-16 bytes contain zeros, so that case passes its length. A case with a null firstCell
    // must exit 1 and leave no file.
    const struct {
        const char *name;
        QByteArray bytes;
        int code;
        const char *firstCell;   // nullptr: no workbook written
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

} // namespace
