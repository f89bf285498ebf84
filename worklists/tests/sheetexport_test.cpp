/*
 * Tests SheetExport on a grid laid out like the label window: check boxes in column 0, left out
 * with firstColumn 1; the ISBN column written as text through exportColumnFormat; grey, centred
 * columns 6-7; and one bold red cell. MessageCapture answers the file dialog and collects the
 * shown texts. The written files are read back with IndependentReaders' dump and sheetRows. As the
 * asserts index them, each cell array holds 0 the kind ("n" or "s"), 1 the value, 2 the
 * background, 3 the foreground and 4 bold.
 */
#include "testsupport/independentreaders.h"
#include "shell/ui/messages.h"
#include "worklists/sheetexport.h"
#include "workbook/sheetfilewriter.h"
#include "worklists/worklistgrid.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace IndependentReaders;

// A label-window list: check boxes in column 0, "No", ISBN, four more columns, grey columns 6-7.
void fillLabelGrid(WorkListGrid &grid)
{
    // The second list gives each column's width in pixels.
    grid.setColumns({QString(), QStringLiteral("No"), QStringLiteral("ISBN"), QStringLiteral("도서명"),
                     QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("별치기호(049$f)"),
                     QStringLiteral("분류번호(090$a)")},
                    {30, 40, 110, 200, 100, 100, 114, 117});
    grid.model()->setCheckColumn(true);
    for (int c : {6, 7}) {
        grid.model()->setColumnBackground(c, QColor(0xA4, 0xA0, 0xA0));
        grid.model()->setColumnAlignment(c, Qt::AlignHCenter);
    }
    grid.model()->addRow({QString(), QStringLiteral("1"), QStringLiteral("9788936433598"),
                          QStringLiteral("소년이 온다"), QStringLiteral("한강"), QStringLiteral("창비"),
                          QStringLiteral("아"), QStringLiteral("813.6")});
    grid.model()->addRow({QString(), QStringLiteral("2"), QStringLiteral("8936433592"), QStringLiteral("채식주의자"),
                          QStringLiteral("한강"), QStringLiteral("창비"), QString(), QStringLiteral("813")});
    // Grid row 2, column 3 is made bold and red. With firstColumn 1 it becomes sheet cell (2, 2)
    // in the checks below.
    grid.model()->setCellFont(2, 3, true, false);
    grid.model()->setCellForeground(2, 3, QColor(0xFF, 0x00, 0x00));
}

SheetExport::Settings labelSettings(QList<QList<int>> *asked = nullptr)
{
    SheetExport::Settings s;
    s.firstColumn = 1;
    // Records every cell it is asked about and writes only grid column 2, the ISBN, as text.
    s.exportColumnFormat = [asked](int gridColumn, int gridRow, int sheetColumn, int sheetRow, const QString &) {
        if (asked)
            *asked << QList<int>{gridColumn, gridRow, sheetColumn, sheetRow};
        return gridColumn == 2;
    };
    return s;
}

TEST(SheetExportTest, ExportsTheGridFromItsFirstWrittenColumnWithItsLooks)
{
    WorkListGrid grid;
    fillLabelGrid(grid);
    QTemporaryDir dir;
    MessageCapture capture;
    // The answer has no extension, so the file appears as "list.xls".
    capture.fileAnswers << dir.filePath(QStringLiteral("list"));
    QList<QList<int>> asked;
    ASSERT_TRUE(SheetExport::exportGrid(grid, labelSettings(&asked)));

    ASSERT_EQ(capture.fileRequests.size(), 1);
    EXPECT_EQ(capture.fileRequests[0].filter, QStringLiteral("Excel|*.xlsx,*.xls"));
    EXPECT_EQ(capture.texts, QStringList{QStringLiteral("엑셀다운로드 완료")});
    // The header row and two data rows, times grid columns 1..7, make 3 × 7 calls.
    EXPECT_EQ(asked.size(), 3 * 7); // every written cell, the header row too
    // The first call is grid column 1, grid row 0, which is sheet column 1, sheet row 1. The last
    // is grid column 7, grid row 2, which is sheet column 7, sheet row 3.
    EXPECT_EQ(asked.front(), (QList<int>{1, 0, 1, 1}));
    EXPECT_EQ(asked.back(), (QList<int>{7, 2, 7, 3}));

    const QString path = dir.filePath(QStringLiteral("list.xls"));
    ASSERT_TRUE(QFile::exists(path));
    const QJsonArray rows = sheetRows(dump(path), QStringLiteral("ResultSheet"));
    ASSERT_EQ(rows.size(), 3);
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
    EXPECT_EQ(cell(0, 0)[1].toString(), QStringLiteral("No"));
    EXPECT_EQ(cell(1, 0)[0].toString(), QStringLiteral("n")); // sequence numbers are numbers
    EXPECT_EQ(cell(2, 1)[0].toString(), QStringLiteral("s")); // the ISBN column is text
    EXPECT_EQ(cell(2, 1)[1].toString(), QStringLiteral("8936433592"));
    EXPECT_EQ(cell(0, 1)[0].toString(), QStringLiteral("s"));
    // Sheet column 5 is grid column 6, one of the grey columns.
    EXPECT_EQ(cell(1, 5)[2].toString(), QStringLiteral("A4A0A0")); // grey call-number columns
    EXPECT_EQ(cell(2, 5)[2].toString(), QStringLiteral("A4A0A0")); // also where empty
    // Grid column 7's "813" is not marked as text, so it is written as a number.
    EXPECT_EQ(cell(2, 6)[0].toString(), QStringLiteral("n"));
    EXPECT_EQ(cell(2, 2)[3].toString(), QStringLiteral("FF0000"));
    EXPECT_TRUE(cell(2, 2)[4].toBool());
}

TEST(SheetExportTest, XlsxNameGetsARealXlsxWorkbook)
{
    WorkListGrid grid;
    fillLabelGrid(grid);
    QTemporaryDir dir;
    MessageCapture capture;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    ASSERT_TRUE(SheetExport::exportGridTo(path, grid, labelSettings()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and zip archives begin with "PK".
    EXPECT_TRUE(f.read(4).startsWith("PK"));
    const QJsonArray rows = sheetRows(dump(path), QStringLiteral("ResultSheet"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].toArray()[1].toArray()[0].toString(), QStringLiteral("s"));
    EXPECT_EQ(rows[1].toArray()[5].toArray()[2].toString(), QStringLiteral("A4A0A0"));
    // The same "813" cell, read back as the number 813.
    EXPECT_EQ(rows[2].toArray()[6].toArray()[1].toDouble(), 813);
}

TEST(SheetExportTest, CancelOrFailureShowsNoCompletion)
{
    WorkListGrid grid;
    fillLabelGrid(grid);
    QTemporaryDir dir;
    {
        MessageCapture capture;
        // An empty answer acts as a cancelled dialog: false, and no message.
        capture.fileAnswers << QString();
        EXPECT_FALSE(SheetExport::exportGrid(grid, labelSettings()));
        EXPECT_TRUE(capture.texts.isEmpty());
    }
    // A file that is not a workbook: the export extends an existing file, so it has to fail here
    // and leave the bytes as they were, as the last check confirms.
    const QString broken = dir.filePath(QStringLiteral("old.xls"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    MessageCapture capture;
    // The first answer fails on the broken file, the second on a folder that does not exist. Each
    // failure shows one text, and neither is the completion.
    capture.fileAnswers << broken << dir.filePath(QStringLiteral("missing/folder/list.xls"));
    EXPECT_FALSE(SheetExport::exportGrid(grid, labelSettings()));
    EXPECT_FALSE(SheetExport::exportGrid(grid, labelSettings()));
    ASSERT_EQ(capture.texts.size(), 2);
    for (const QString &t : capture.texts)
        EXPECT_NE(t, QStringLiteral("엑셀다운로드 완료"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a workbook"));
}

TEST(SheetExportTest, DefaultExtension)
{
    // Only a name without an extension gets ".xls". A dot in a folder name, as in "/a.b/list",
    // does not count as an extension.
    const struct {
        const char *in, *out;
    } cases[] = {{"list", "list.xls"},
                 {"/a/b/list", "/a/b/list.xls"},
                 {"list.xlsx", "list.xlsx"},
                 {"list.txt", "list.txt"},
                 {"/a.b/list", "/a.b/list.xls"}};
    for (const auto &c : cases)
        EXPECT_EQ(SheetFileWriter::withDefaultExtension(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
