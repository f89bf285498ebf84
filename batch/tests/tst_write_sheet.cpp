#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    runBatch({QStringLiteral("write-sheet"), tsv, dir.filePath(QStringLiteral("out")), QStringLiteral("--text-column"),
              QStringLiteral("2")}, &code);
    ASSERT_EQ(code, 0);
    runBatch({QStringLiteral("write-sheet"), tsv, dir.filePath(QStringLiteral("out.xls"))}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(readBack(dir.filePath(QStringLiteral("out.xls"))),
              QStringLiteral("s:No,s:ISBN|n:1.0,n:9788936433598.0|s:No,s:ISBN|n:1.0,s:9788936433598"));
    runBatch({QStringLiteral("write-sheet"), tsv}, &code);
    EXPECT_EQ(code, 2);
    runBatch({QStringLiteral("write-sheet"), dir.filePath(QStringLiteral("missing.tsv")), dir.filePath(QStringLiteral("x.xls"))}, &code);
    EXPECT_EQ(code, 1);
}

} // namespace
