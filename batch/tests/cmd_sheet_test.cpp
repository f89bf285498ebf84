// quenda-batch sheet FILE, run as a script would: rows from sheet row 1 as tab-separated texts.
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include "testsupport/testdata.h"

namespace {

// status stays -1 when the process does not finish within 60 seconds, so a hang is told apart from
// any exit code.
struct BatchRun {
    int status = -1;
    QString out, err;
};

BatchRun sheet(const QStringList &args)
{
    QProcess p;
    // Every run is the sheet subcommand; callers pass only its arguments.
    p.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), QStringList{QStringLiteral("sheet")} + args);
    BatchRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString data(const char *name) { return testData(QStringLiteral("xls/")) + QString::fromLatin1(name); }

} // namespace

TEST(CmdSheetRealFiles, PrintsRowsAsTabSeparatedCellTexts)
{
    QUENDA_REQUIRE_TESTDATA();
    const BatchRun r = sheet({data("libxls_types_1904.xls")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("blank\tboolean\tdate\tnumeric\ttext"));
    // A blank cell prints as nothing, a boolean as TRUE, a date as YYYY-MM-DD and a whole number
    // without decimals.
    EXPECT_EQ(lines[1], QStringLiteral("\tTRUE\t2017-02-27\t1\thello"));
}

TEST(CmdSheetRealFiles, EscapesLineBreaksInsideCellsAndKeepsEmptyRows)
{
    QUENDA_REQUIRE_TESTDATA();
    const BatchRun r = sheet({data("poi_StringContinueRecords.xls")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // A line break inside a cell is printed as a backslash and n, keeping each row on one line.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Type of process\\non AceTP"))) << r.out.left(300).toStdString();
    const BatchRun merged = sheet({data("sheetjs_merge_cells.xls")});
    // An empty sheet row prints as an empty line rather than being dropped.
    EXPECT_TRUE(merged.out.startsWith(QStringLiteral("A1:B2\t\tC1:C2\tSeparate blocks\n\nA3:B3")))
        << merged.out.toStdString();
}

TEST(CmdSheetRealFiles, RefusedFilesAndBadUsage)
{
    QUENDA_REQUIRE_TESTDATA();
    const BatchRun locked = sheet({data("sheetjs_password_2002_40_xor.xls")});
    EXPECT_EQ(locked.status, 1);
    EXPECT_TRUE(locked.err.contains(QStringLiteral("암호"))) << locked.err.toStdString();
    // A refused file prints no rows at all; the reason goes to standard error.
    EXPECT_TRUE(locked.out.isEmpty());
    EXPECT_EQ(sheet({}).status, 2);
    EXPECT_EQ(sheet({data("a.xls"), data("b.xls")}).status, 2);
    // No file or two files is usage, status 2; a file that does not exist is status 1.
    EXPECT_EQ(sheet({data("no such file.xlsx")}).status, 1);
}
