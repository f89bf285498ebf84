/*
 * Drives a shown WorkListGrid through Qt Test mouse events and direct calls, checking what a user
 * of the work windows sees. makeGrid builds a four-column grid with the given rows, and each test
 * owns the result through a unique_ptr. clickHeader and the hand-made press, move and release
 * events land on the header's viewport, where a plain click must sort or toggle the check-all box
 * and a border drag must only resize. Row numbers in the assertions are grid numbers: row 0 is the
 * header and grid row r is model row r - 1.
 */
#include "worklists/backgroundwork.h"
#include "worklists/busypanel.h"
#include "worklists/checkheader.h"
#include "worklists/findbar.h"
#include "worklists/worklistgrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <stdexcept>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// Returns an unowned grid of 700 by 400 pixels with an empty title over column 0. Column 0 gets
// only 30 pixels, and setCheckColumn runs before any rows go in.
WorkListGrid *makeGrid(const QList<QStringList> &rows, bool checkColumn = true)
{
    auto *grid = new WorkListGrid;
    grid->setColumns({QString(), QStringLiteral("ISBN"), QStringLiteral("서명"), QStringLiteral("가격")},
                     {30, 120, 200, 80});
    grid->model()->setCheckColumn(checkColumn);
    grid->model()->appendRows(rows);
    grid->resize(700, 400);
    // Showing the grid lets mouse events, pixel grabs and isVisible checks act on a laid-out
    // window.
    grid->show();
    return grid;
}

void clickHeader(WorkListGrid *grid, int column)
{
    QHeaderView *header = grid->view()->horizontalHeader();
    // Column 0, only 30 pixels wide, is pressed 10 pixels from its left edge. Other columns are
    // pressed at their centre, away from the borders where a press would start a resize.
    const int x = header->sectionViewportPosition(column) + (column == 0 ? 10 : header->sectionSize(column) / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

TEST(WorkListGrid, RowZeroIsTheHeaderAndDataRowsFollow)
{
    std::unique_ptr<WorkListGrid> grid(makeGrid({}));
    EXPECT_EQ(grid->rowCount(), 1) << "an empty list has row count 1";
    // Three cells for four columns: the model pads the row, so column 3 reads back as an empty
    // text.
    grid->model()->addRow({QString(), QStringLiteral("9788912345678"), QStringLiteral("책")});
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->cell(0, 1), QStringLiteral("ISBN"));
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("9788912345678"));
    EXPECT_EQ(grid->cell(1, 3), QString()) << "short rows are padded with empty texts";
    EXPECT_EQ(grid->cell(5, 1), QString()) << "reads outside the list are empty";
    grid->setCell(1, 3, QStringLiteral("15000"));
    // Grid row 1 is model row 0, so the view's model shows the new price at index (0, 3).
    EXPECT_EQ(grid->view()->model()->index(0, 3).data().toString(), QStringLiteral("15000"));
    // A count of 1 keeps only the header row and removes every data row.
    grid->setRowCount(1);
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST(WorkListGrid, HeaderBoxChecksAndClearsAllRows)
{
    std::unique_ptr<WorkListGrid> grid(makeGrid({{"", "1"}, {"", "2"}, {"", "3"}}));
    // With one of three rows checked, the first header click checks every row rather than clearing
    // the one.
    grid->setChecked(2, true);
    clickHeader(grid.get(), 0);
    EXPECT_EQ(grid->model()->checkedCount(), 3);
    // Once all rows are checked, the same click clears them all.
    clickHeader(grid.get(), 0);
    EXPECT_EQ(grid->model()->checkedCount(), 0);
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("1")) << "the check-all click does not sort";
}

TEST(WorkListGrid, HeaderClickSortsNumbersAsNumbersAndKeepsRowState)
{
    std::unique_ptr<WorkListGrid> grid(
        makeGrid({{"", "", "다", "9000"}, {"", "", "가", "15000"}, {"", "", "나", ""}, {"", "", "라", "800"}}));
    grid->setChecked(2, true); // 가 / 15000
    // The yellow cell is in the same row as the check, in the price column, so both must follow
    // the row when it moves.
    grid->model()->setCellBackground(2, 3, Qt::yellow);
    // An ascending numeric sort of 9000, 15000, blank, 800 gives 800, 9000, 15000, blank. The
    // checked 15000 row moves from grid row 2 to grid row 3, taking its colour with it.
    clickHeader(grid.get(), 3);
    QStringList prices;
    for (int r = 1; r < grid->rowCount(); ++r)
        prices << grid->cell(r, 3);
    EXPECT_EQ(prices, (QStringList{"800", "9000", "15000", ""})) << "numeric order, blanks last";
    EXPECT_TRUE(grid->isChecked(3));
    EXPECT_EQ(grid->model()->effectiveBackground(3, 3), QColor(Qt::yellow));

    // Descending puts 15000 first, and the blank still comes last.
    clickHeader(grid.get(), 3);
    EXPECT_EQ(grid->cell(1, 3), QStringLiteral("15000")) << "a second click reverses";

    // A first click on another column starts ascending again and compares the titles as text.
    clickHeader(grid.get(), 2);
    QStringList titles;
    for (int r = 1; r < grid->rowCount(); ++r)
        titles << grid->cell(r, 2);
    EXPECT_EQ(titles, (QStringList{"가", "나", "다", "라"}));
}

// Collects one column from grid row 1 to the last row, leaving out the header row.
QStringList columnTexts(const WorkListGrid *grid, int column)
{
    QStringList texts;
    for (int r = 1; r < grid->rowCount(); ++r)
        texts << grid->cell(r, column);
    return texts;
}

TEST(WorkListGrid, DraggingASectionBorderResizesWithoutSorting)
{
    std::unique_ptr<WorkListGrid> grid(
        makeGrid({{"", "", "다", "9000"}, {"", "", "가", "15000"}, {"", "", "나", "800"}}));
    QHeaderView *header = grid->view()->horizontalHeader();
    QWidget *viewport = header->viewport();
    const int y = header->height() / 2;
    const QStringList before = columnTexts(grid.get(), 2);
    // Each press starts on the right border of a section (or just inside it) and moves before release.
    for (const int column : {2, 3}) {
        // One pixel inside the section's right edge, within the zone where QHeaderView starts a
        // resize rather than a click.
        const int border = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const int width = header->sectionSize(column);
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(border, y));
        // The move carries LeftButton as a held button, so the header sees a drag in progress
        // between press and release.
        QMouseEvent move(QEvent::MouseMove, QPointF(border + 40, y), viewport->mapToGlobal(QPointF(border + 40, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(border + 40, y));
        // Both sections must grow by exactly 40 pixels. This works for column 3, the last one,
        // because the grid does not stretch its last section.
        EXPECT_EQ(header->sectionSize(column), width + 40) << "the drag resized column " << column;
        EXPECT_EQ(columnTexts(grid.get(), 2), before) << "a resize is not a click: the order stays";
        EXPECT_FALSE(header->isSortIndicatorShown());
    }
    // A press inside a section that moves off before release is no click either.
    const int inside = header->sectionViewportPosition(2) + 20;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(inside, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(inside + 30, y));
    EXPECT_EQ(columnTexts(grid.get(), 2), before);

    clickHeader(grid.get(), 2);
    EXPECT_EQ(columnTexts(grid.get(), 2), (QStringList{"가", "나", "다"})) << "a plain click still sorts";
    EXPECT_TRUE(header->isSortIndicatorShown());
}

TEST(WorkListGrid, NewRowsClearTheSortIndicator)
{
    std::unique_ptr<WorkListGrid> grid(makeGrid({{"", "", "나"}, {"", "", "가"}}));
    QHeaderView *header = grid->view()->horizontalHeader();
    clickHeader(grid.get(), 2);
    ASSERT_TRUE(header->isSortIndicatorShown());
    grid->model()->appendRows({{"", "", "마"}, {"", "", "라"}}); // an import adds rows in file order
    // Appended rows sit in file order, so the indicator must not keep claiming a sorted column.
    EXPECT_FALSE(header->isSortIndicatorShown());

    clickHeader(grid.get(), 2);
    ASSERT_TRUE(header->isSortIndicatorShown());
    grid->setRowCount(1); // a new load starts empty ...
    grid->model()->appendRows({{"", "", "다"}, {"", "", "가"}}); // ... and fills in file order
    EXPECT_FALSE(header->isSortIndicatorShown());
    clickHeader(grid.get(), 2);
    EXPECT_EQ(columnTexts(grid.get(), 2), (QStringList{"가", "다"})) << "the next click sorts ascending afresh";
}

TEST(BackgroundWork, LongWorkShowsTheBusyPanelWhileTheWindowPaints)
{
    std::unique_ptr<WorkListGrid> grid(makeGrid({}));
    BusyPanel *panel = grid->busyPanel();
    // This is the panel's own caption. The work's caption should replace it only while the work
    // runs.
    panel->setCaption(QStringLiteral("처리중입니다....."));
    QStringList seen; // what the window showed while the work ran: its event loop kept going
    QTimer look;
    // Each tick records the caption while the panel shows, and an empty text otherwise. Ticks can
    // only fire if the event loop keeps running during runInBackground.
    QObject::connect(&look, &QTimer::timeout, [&] { seen << (panel->isVisible() ? panel->caption() : QString()); });
    look.start(50);
    // Six hundred milliseconds of sleep gives the 50-millisecond timer about a dozen chances to
    // look at the panel.
    runInBackground(panel, QStringLiteral("엑셀 파일로 저장중입니다....."), [] { QThread::msleep(600); });
    look.stop();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.contains(QStringLiteral("엑셀 파일로 저장중입니다.....")));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->caption(), QStringLiteral("처리중입니다.....")) << "the panel's own text comes back";

    // Short work shows nothing; a failure comes back on the calling thread.
    runInBackground(panel, QStringLiteral("x"), [] {});
    EXPECT_FALSE(panel->isVisible());
    // The exception thrown inside the work is expected to come out of runInBackground, and the
    // panel to be hidden afterwards.
    EXPECT_THROW(runInBackground(panel, QStringLiteral("x"), [] { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_FALSE(panel->isVisible());
}

TEST(WorkListGrid, NumericDetection)
{
    // Each case pairs a column's cells with whether that column should count as numeric.
    const struct {
        std::vector<QString> cells;
        bool numeric;
    } cases[] = {
        {{"1", "2.5", "-3", ""}, true},          {{"1", "2a"}, false},       {{"", " "}, false},
        {{"9788912345678", "8912345678"}, true}, {{"89-1234-567-8"}, false},
    };
    // Blanks, including a lone space, are skipped, yet a column of only blanks is not numeric.
    // Digit-only ISBNs parse as numbers; a hyphenated one does not.
    for (const auto &c : cases)
        EXPECT_EQ(WorkListModel::columnIsNumeric(c.cells), c.numeric);
}

TEST(WorkListGrid, FindMovesThroughMatchesBothWaysAndWraps)
{
    // Without match case, "apple" is found in grid cells (1, 2) and (3, 2), but not in "banana".
    std::unique_ptr<WorkListGrid> grid(makeGrid({{"", "a", "Apple"}, {"", "b", "banana"}, {"", "c", "apple pie"}}));
    grid->findBar()->setText(QStringLiteral("apple"));
    // With no current cell the search starts before the first data cell, so the first hit is (1,
    // 2).
    ASSERT_TRUE(grid->find(true));
    EXPECT_EQ(grid->currentCell(), qMakePair(1, 2));
    ASSERT_TRUE(grid->find(true));
    EXPECT_EQ(grid->currentCell(), qMakePair(3, 2));
    ASSERT_TRUE(grid->find(true));
    EXPECT_EQ(grid->currentCell(), qMakePair(1, 2)) << "wraps round to the first match";
    ASSERT_TRUE(grid->find(false));
    EXPECT_EQ(grid->currentCell(), qMakePair(3, 2));

    grid->findBar()->setMatchCase(true);
    grid->setCurrentCell(3, 2);
    // Searching from (3, 2) visits all twelve cells and reaches the start last. That start is the
    // only case-sensitive match.
    ASSERT_TRUE(grid->find(true));
    EXPECT_EQ(grid->currentCell(), qMakePair(3, 2)) << "match case skips \"Apple\"";
    EXPECT_EQ(grid->findBar()->status(), QString());
    grid->findBar()->setText(QStringLiteral("cherry"));
    EXPECT_FALSE(grid->find(true));
    EXPECT_EQ(grid->findBar()->status(), QStringLiteral("찾을 수 없습니다"));
    EXPECT_FALSE(grid->view()->currentIndex().isValid()) << "the old match does not stay selected";
    EXPECT_TRUE(grid->view()->selectionModel()->selectedIndexes().isEmpty());
    grid->findBar()->setText(QStringLiteral("banana"));
    EXPECT_EQ(grid->findBar()->status(), QString()) << "a new text clears the status";
    ASSERT_TRUE(grid->find(true));
    EXPECT_EQ(grid->currentCell(), qMakePair(2, 2)) << "after a miss the search starts from the top";
}

TEST(WorkListGrid, FindBarSpeaksKorean)
{
    std::unique_ptr<WorkListGrid> grid(makeGrid({}));
    QStringList captions;
    // Gathers every non-empty label and button text under the find bar. Sorting both lists makes
    // the check independent of widget order.
    for (const QWidget *w : grid->findBar()->findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty())
            captions << label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->text().isEmpty())
            captions << button->text();
    }
    captions.sort();
    QStringList korean{"찾기", "다음 찾기", "이전 찾기", "강조 표시", "대소문자 구분"};
    korean.sort();
    EXPECT_EQ(captions, korean);
}

TEST(WorkListGrid, CellButtonsReportClicksAndAreNotEdited)
{
    // Passing false turns the check column off, so column 0 holds plain text.
    std::unique_ptr<WorkListGrid> grid(makeGrid({{"", "1", "x", ""}, {"", "2", "y", ""}}, false));
    grid->model()->setButtonColumn(3, QStringLiteral("VIEW"));
    QList<QPair<int, int>> clicks;
    QObject::connect(grid.get(), &WorkListGrid::cellButtonClicked, [&](int r, int c) { clicks << qMakePair(r, c); });
    // The middle of the button cell in model row 1.
    const QRect cell = grid->view()->visualRect(grid->model()->index(1, 3));
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cell.center());
    // Model row 1 is grid row 2, and the signal reports grid numbers, hence (2, 3).
    EXPECT_EQ(clicks, (QList<QPair<int, int>>{{2, 3}}));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(1, 3)) & Qt::ItemIsEditable);
}

// The darkest grey level inside the check box of a row.
int darkestInCheckBox(WorkListGrid *grid, int row)
{
    QTableView *view = grid->view();
    // row - 1 turns the grid row into a model row. The grab covers the whole column-0 cell, so its
    // darkest pixel stands for the check mark.
    const QRect cell = view->visualRect(grid->model()->index(row - 1, 0));
    const QImage image = view->viewport()->grab(cell).toImage();
    // qGray runs from 0 for black to 255 for white. Starting at 255 means any darker pixel lowers
    // the result.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST(WorkListGrid, CheckBoxesKeepTheirColourInCellsWithColouredText)
{
    // Grid row 2 has link text in column 0, the check column, so that text shares its cell with
    // the check box.
    std::unique_ptr<WorkListGrid> grid(makeGrid({{"", "1"}, {"http://x/1", "2"}}));
    grid->setChecked(1, true);
    grid->setChecked(2, true);
    // A link kept out of sight: white text on the white cell.
    CellStyle hidden;
    hidden.foreground = Qt::white;
    grid->model()->setCellStyle(2, 0, hidden);
    // Lets the view repaint with the new style before its pixels are grabbed.
    QApplication::processEvents();
    const int plain = darkestInCheckBox(grid.get(), 1);
    EXPECT_LT(plain, 100) << "the check mark is dark";
    // Row 2's check mark may be at most 20 grey levels lighter than row 1's.
    EXPECT_LE(darkestInCheckBox(grid.get(), 2), plain + 20) << "not faded by the cell's white text";
}

TEST(WorkListGrid, BusyPanelSitsOverTheMiddle)
{
    std::unique_ptr<WorkListGrid> grid(makeGrid({}));
    grid->showBusy(QStringLiteral("처리중입니다..."));
    BusyPanel *panel = grid->busyPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->caption(), QStringLiteral("처리중입니다..."));
    // The panel's parent is the grid's table view, so both centres are in the view's coordinates.
    // The two-pixel margin allows for rounding.
    const QPoint centre = panel->geometry().center();
    const QPoint middle = panel->parentWidget()->rect().center();
    EXPECT_LE(std::abs(centre.x() - middle.x()), 2);
    EXPECT_LE(std::abs(centre.y() - middle.y()), 2);
    grid->hideBusy();
    EXPECT_FALSE(panel->isVisible());
}

TEST(WorkListGrid, HundredThousandRowsGoInAsOneInsertion)
{
    QList<QStringList> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        rows << QStringList{QString(), QString::number(9788900000000LL + i), QStringLiteral("서명 %1").arg(i)};
    std::unique_ptr<WorkListGrid> grid(makeGrid({}));
    int inserts = 0;
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    grid->model()->appendRows(rows);
    // All 100,000 rows go in through one begin/end insert pair, so rowsInserted fires once.
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(grid->rowCount(), 100001);
    grid->model()->sortByColumn(1, Qt::DescendingOrder);
    // Descending numeric order puts the largest ISBN, 9788900000000 + 99999, first.
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("9788900099999"));
    grid->findBar()->setText(QStringLiteral("서명 99998"));
    // With no current cell the search runs from the top through the sorted rows.
    EXPECT_TRUE(grid->find(true));
}

} // namespace
