// quenda-batch as a script sees it: its help, its exit statuses.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "qtprinters.h"
#include "testdata.h"

namespace {

struct BatchRun {
    int status;
    QString out;
    QString err;
};

BatchRun batch(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), arguments);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(Batch, HelpListsTheCommands)
{
    const BatchRun r = batch({QStringLiteral("--help")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("settings")));
}

TEST(Batch, UnknownCommandOrNoneIsAUsageError)
{
    EXPECT_EQ(batch({QStringLiteral("frobnicate")}).status, 2);
    EXPECT_EQ(batch({}).status, 2);
}

TEST(Batch, SettingsMaskSecrets)
{
    const BatchRun r = batch({QStringLiteral("settings")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("FtpPort=18094")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("Hqvbtmra6142")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("kwpzr48203716590")));
}

} // namespace

namespace {

TEST(BatchWorklist, PrintsOneLinePerRecordInFileOrder)
{
    QUENDA_REQUIRE_TESTDATA();
    const BatchRun r = batch({QStringLiteral("worklist"), testData(QStringLiteral("marc/perl_camel.usmarc"))});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split('\t');
        EXPECT_EQ(cells.size(), 11);
        EXPECT_EQ(cells[0], QString::number(i + 1));
    }
    EXPECT_TRUE(lines[0].split('\t')[2].startsWith(QStringLiteral("ActivePerl")));
}

TEST(BatchWorklist, UsageAndFailures)
{
    EXPECT_EQ(batch({QStringLiteral("worklist")}).status, 2);
    EXPECT_EQ(batch({QStringLiteral("worklist"), QStringLiteral("--bogus"), QStringLiteral("x.mrc")}).status, 2);
    const BatchRun missing = batch({QStringLiteral("worklist"), QStringLiteral("/nonexistent/x.mrc")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.err.isEmpty());
}

} // namespace

namespace {

TEST(BatchWorklist, WritesTheWorkListAsAWorkbook)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("list.xls"));
    const BatchRun r = batch({QStringLiteral("worklist"), QStringLiteral(QUENDA_SOURCE_DIR "/examples/delivery_utf8.mrc"),
                              QStringLiteral("--utf8"), QStringLiteral("--out"), out});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const BatchRun sheet = batch({QStringLiteral("sheet"), out});
    const QStringList lines = sheet.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 13);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("No\tISBN\t도서명")));
    EXPECT_EQ(lines[1].split('\t').value(1), QStringLiteral("9788936433598"));
    EXPECT_EQ(lines[12].split('\t').value(10), QStringLiteral("EM0000012356"));
}

} // namespace
