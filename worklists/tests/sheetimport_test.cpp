/*
 * Tests SheetImport on LabelWindowLike: a grid with a check column, a "No" column and ten columns
 * that take sheet columns through setColumns(10, 2). The row extras write each row's grid row
 * number into "No", the count label gets its own text function, and the busy indicator logs show,
 * total and hide into `events` and each progress value into `progress`. MessageCapture collects
 * messages and answers the open dialog, and the workbooks come from the test fixtures.
 */
#include "worklists/sheetimport.h"
#include "testsupport/workbookfixtures.h"

#include "shell/ui/messages.h"
#include "worklists/worklistgrid.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// A grid laid out like the label window's: check box, number, then ten sheet columns.
struct LabelWindowLike {
    QWidget window;
    // The grid and label belong to `window` as their Qt parent, and `import` is declared after
    // them so it is built with both.
    WorkListGrid *grid = new WorkListGrid(&window);
    QLabel *label = new QLabel(QStringLiteral("      건"), &window);
    SheetImport import{grid, &window};
    QStringList events;
    QList<int> progress;

    LabelWindowLike()
    {
        QStringList titles{QString(), QStringLiteral("No")};
        for (int i = 0; i < 10; ++i)
            titles << QStringLiteral("c%1").arg(i);
        grid->setColumns(titles);
        grid->model()->setCheckColumn(true);
        import.setColumns(10, 2);
        import.setRowExtras([](QStringList &cells, int gridRow, int) { cells[1] = QString::number(gridRow);
    });
        import.setCountLabel(label, [](int n) { return QStringLiteral("총 ") + QString::number(n) + QStringLiteral(" 건 "); });
// The indicator logs in order, so a test can check the show, total, hide sequence. Progress values
// go to their own list.
SheetImport::BusyIndicator busy;
busy.show = [this] { events << QStringLiteral("show"); };
busy.setTotal = [this](int total) { events << QStringLiteral("total %1").arg(total); };
busy.progress = [this](int done) { progress << done; };
busy.hide = [this] { events << QStringLiteral("hide"); };
import.setBusyIndicator(busy);
} // namespace
}
;

} // namespace

TEST(SheetImport, ReadsFromSheetRow2ThroughTheLastUsedRowAndAppends)
{
    LabelWindowLike w;
    MessageCapture capture;
    // Blank rows 1-3, titles in row 4, books from row 5: every row from sheet row 2 is read, and
    // the last books are not lost.
    EXPECT_EQ(w.import.importFile(fixture(QStringLiteral("below.xlsx"))), 8);
    // Nine grid rows: the header row plus the eight sheet rows after the titles.
    ASSERT_EQ(w.grid->rowCount(), 9);
    // Blank sheet row 2 arrives as an empty grid row 1.
    EXPECT_EQ(w.grid->cell(1, 2), QString());
    // Only the first sheet row is skipped, so the titles in row 4 come in as data.
    EXPECT_EQ(w.grid->cell(3, 2), QStringLiteral("ISBN"));
    EXPECT_EQ(w.grid->cell(4, 2), QStringLiteral("9788912345678"));
    EXPECT_EQ(w.grid->cell(4, 3), QStringLiteral("도시탐험가들"));
    EXPECT_EQ(w.grid->cell(4, 7), QStringLiteral("2018-01-14"));
    EXPECT_EQ(w.grid->cell(8, 2), QStringLiteral("9788901139609"));
    // "No" holds the grid row the extras were given.
    EXPECT_EQ(w.grid->cell(8, 1), QStringLiteral("8"));
    EXPECT_FALSE(w.grid->isChecked(8));
    EXPECT_EQ(w.label->text(), QStringLiteral("총 8 건 "));
    // "total 8" is the sheet's 9 rows minus the title row.
    EXPECT_EQ(w.events, (QStringList{"show", "total 8", "hide"}));
    EXPECT_TRUE(capture.texts.isEmpty());

    // A second import goes after the last row; the numbers go on.
    EXPECT_EQ(w.import.importFile(fixture(QStringLiteral("books.xls"))), 5);
    ASSERT_EQ(w.grid->rowCount(), 14);
    EXPECT_EQ(w.grid->cell(9, 2), QStringLiteral("9788912345678"));
    EXPECT_EQ(w.grid->cell(9, 1), QStringLiteral("9"));
    EXPECT_EQ(w.grid->cell(4, 2), QStringLiteral("9788912345678")); // earlier rows untouched
    EXPECT_EQ(w.label->text(), QStringLiteral("총 5 건 "));
}

TEST(SheetImport, TitleRowOnlyAddsNothingAndKeepsTheCount)
{
    LabelWindowLike w;
    MessageCapture capture;
    // With only titles, addChunk never runs, so the label keeps its starting text.
    EXPECT_EQ(w.import.importFile(fixture(QStringLiteral("titleonly.xlsx"))), 0);
    EXPECT_EQ(w.grid->rowCount(), 1);
    EXPECT_EQ(w.label->text(), QStringLiteral("      건"));
    EXPECT_EQ(w.events.last(), QStringLiteral("hide"));
    EXPECT_TRUE(capture.texts.isEmpty());
}

TEST(SheetImport, ASheetWithoutTitlesLosesItsFirstBook)
{
    LabelWindowLike w;
    MessageCapture capture;
    // The first book sits where the titles would be and is dropped, leaving four rows below the
    // header.
    w.import.importFile(fixture(QStringLiteral("notitle.xlsx")));
    ASSERT_EQ(w.grid->rowCount(), 5);
    EXPECT_EQ(w.grid->cell(1, 2), QStringLiteral("9791185264035"));
}

TEST(SheetImport, CountClimbsWhileManyRowsArrive)
{
    LabelWindowLike w;
    MessageCapture capture;
    // 5000 rows in chunks of at most 1000 give at least five progress calls, rising and ending at
    // 5000.
    EXPECT_EQ(w.import.importFile(fixture(QStringLiteral("many.xlsx"))), 5000);
    EXPECT_EQ(w.grid->rowCount(), 5001);
    ASSERT_GE(w.progress.size(), 5);
    EXPECT_TRUE(std::is_sorted(w.progress.begin(), w.progress.end()));
    EXPECT_EQ(w.progress.last(), 5000);
    EXPECT_EQ(w.grid->cell(5000, 2), QStringLiteral("9788900005000"));
}

TEST(SheetImport, AFaultShowsTheMessageKeepsTheRowsAndHidesTheIndicator)
{
    LabelWindowLike w;
    MessageCapture capture;
    // The two rows read before the fault stay, and the message is failureText followed by the
    // reader's reason.
    EXPECT_EQ(w.import.importFile(fixture(QStringLiteral("broken.xlsx"))), 2);
    EXPECT_EQ(w.grid->rowCount(), 3);
    ASSERT_EQ(capture.texts.size(), 1);
    EXPECT_TRUE(
        capture.texts[0].startsWith(QStringLiteral("작업이 취소되었습니다. Data확인요망-파일이 손상되었습니다")))
        << capture.texts[0].toStdString();
    EXPECT_EQ(w.events.last(), QStringLiteral("hide"));

    // A tab-separated text file is turned away as not a workbook, and no rows are added.
    QTemporaryFile text;
    ASSERT_TRUE(text.open());
    text.write("ISBN\t도서명\n978\tx\n");
    text.close();
    EXPECT_EQ(w.import.importFile(text.fileName()), 0);
    EXPECT_EQ(capture.texts.last(),
              QStringLiteral("작업이 취소되었습니다. Data확인요망-엑셀 통합 문서(.xls, .xlsx)가 아닙니다"));
    // Every show is matched by a hide, on failure too.
    EXPECT_EQ(w.events.count(QStringLiteral("show")), w.events.count(QStringLiteral("hide")));
}

TEST(SheetImport, TheButtonAsksForAWorkbookAndCancellingChangesNothing)
{
    LabelWindowLike w;
    MessageCapture capture;
    // With no answer queued the dialog gives an empty name: no rows, no busy events, the label
    // unchanged.
    w.import.run(); // no answer queued: the operator cancels
    ASSERT_EQ(capture.fileRequests.size(), 1);
    EXPECT_EQ(capture.fileRequests[0].filter, QStringLiteral("Excel|*.xls;*.xlsx"));
    EXPECT_EQ(w.grid->rowCount(), 1);
    EXPECT_TRUE(w.events.isEmpty());
    EXPECT_EQ(w.label->text(), QStringLiteral("      건"));

    capture.fileAnswers << fixture(QStringLiteral("books.xlsx"));
    w.import.run();
    EXPECT_EQ(w.grid->rowCount(), 6);
}

TEST(SheetImport, ProgressBarRunsFromZeroToTheRowCountAndHides)
{
    QWidget window;
    auto *grid = new WorkListGrid(&window);
    // Eleven columns, with setColumns(6, 1) placing sheet columns A..F in grid columns 1..6.
    grid->setColumns(
        {QString(), "순번", "ISBN", "정가", "도서명", "저자", "출판사", "출판년도", "수량", "판매상태", "상세보기"});
    auto *bar = new QProgressBar(&window);
    bar->hide();
    SheetImport import(grid, &window);
    import.setColumns(6, 1);
    import.setBusyIndicator(SheetImport::progressBar(bar));
    import.setCountLabel(new QLabel(&window), SheetImport::countText);
    MessageCapture capture;
    import.importFile(fixture(QStringLiteral("books.xls")));
    EXPECT_TRUE(bar->isHidden());
    // The size handler set the maximum to 5 and the last progress call set the value to 5; hide
    // then hid the bar.
    EXPECT_EQ(bar->maximum(), 5);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(grid->cell(1, 2), QStringLiteral("도시탐험가들")); // sheet column B to grid column 2
    EXPECT_EQ(grid->cell(1, 7), QString()); // columns past the map stay empty
}
