/*
 * GoogleTest cases for FormatHelpPanel, shown over a plain QWidget parent named grid. They check
 * that toggle shows and hides the panel and writes the sample cells again on each press, and that
 * the close button hides it. They also cover empty sample rows, the fixed intro and closing texts,
 * and that the sample grid fits every column and row inside the panel while the panel stays inside
 * its parent.
 */
#include "worklists/formathelppanel.h"

#include <QApplication>
#include <QScrollBar>
#include <QPushButton>
#include <QTableWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(FormatHelpPanel, ToggleShowsWritesExamplesAndHides)
{
    QWidget grid;
    grid.resize(1000, 600);
    FormatHelpPanel panel(&grid);
    panel.setSampleColumns({"간지번호", "ISBN", "도서명"});
    panel.setExampleRows({{"1", "9788992036320", "도시탐험가들"}, {"2", "9791185264035", "수도원에 간 CEO"}});
    panel.setNotes({FormatHelpPanel::titleLine({"간지번호", "ISBN", "도서명"}),
                    "기타1,기타2 는 임의의 데이타를 입력하시면 됩니다."});
    EXPECT_TRUE(panel.isHidden());

    panel.toggle();
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.sampleGrid()->horizontalHeaderItem(1)->text(), QStringLiteral("ISBN"));
    ASSERT_NE(panel.sampleGrid()->item(1, 2), nullptr);
    EXPECT_EQ(panel.sampleGrid()->item(1, 2)->text(), QStringLiteral("수도원에 간 CEO"));
    // titleLine quotes each title, joins them with commas and ends with a space.
    EXPECT_EQ(panel.notes().first(),
              QStringLiteral("타이틀 이름이 반드시 있어야 합니다. \"간지번호\",\"ISBN\",\"도서명\" "));
    // Centred over the grid.
    EXPECT_NEAR(panel.geometry().center().x(), grid.rect().center().x(), 1);
    EXPECT_NEAR(panel.geometry().center().y(), grid.rect().center().y(), 1);

    // The edit is made while the panel is shown, and the toggle that hides it must restore "1"
    // from the example rows.
    panel.sampleGrid()->item(0, 0)->setText(QStringLiteral("edited"));
    panel.toggle();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.sampleGrid()->item(0, 0)->text(), QStringLiteral("1")); // written again on every press

    // The panel is shown again only so the close button has something to hide.
    panel.toggle();
    panel.closeButton()->click();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.closeButton()->text(), QStringLiteral("닫기"));
}

TEST(FormatHelpPanel, KeepsEmptyRowsAndTheFixedTexts)
{
    QWidget grid;
    FormatHelpPanel panel(&grid);
    panel.setSampleColumns({"No", "ISBN"});
    panel.setEmptyRows(4);
    panel.toggle();
    EXPECT_EQ(panel.sampleGrid()->rowCount(), 4);
    // Empty rows get no items, so item() returns null instead of an empty cell.
    EXPECT_EQ(panel.sampleGrid()->item(0, 0), nullptr);
    // The intro text breaks its lines with "\r\n".
    EXPECT_TRUE(FormatHelpPanel::introText().contains(QStringLiteral("맞춰주셔야 합니다.\r\n그래야")));
    EXPECT_EQ(FormatHelpPanel::closingText(), QStringLiteral("항목의 순서는 반드시 동일하게 맞춰주십시오."));
}

// The sample grid shows every title and example whole, every row in sight, over a grid of the size
// the work windows have.
TEST(FormatHelpPanel, TheSampleGridShowsEveryCellWhole)
{
    QWidget grid;
    grid.resize(900, 500);
    FormatHelpPanel panel(&grid);
    const QStringList titles = {"간지번호", "ISBN", "도서명", "재고번호", "주문처", "기타1", "기타2"};
    panel.setSampleColumns(titles);
    QList<QStringList> rows;
    for (int i = 1; i <= 5; ++i)
        rows << QStringList{QString::number(i), "9788972923107", "경제개혁이 나라를 살린다", "1245634", "oo서점"};
    panel.setExampleRows(rows);
    panel.setNotes({FormatHelpPanel::titleLine(titles), "기타1,기타2 는 임의의 데이타를 입력하시면 됩니다."});
    grid.show();
    panel.toggle();
    QCoreApplication::processEvents();

    QTableWidget *sample = panel.sampleGrid();
    const QFontMetrics metrics(sample->font());
    for (int c = 0; c < sample->columnCount(); ++c) {
        // Each column must fit its widest text, title or example, plus 6 pixels.
        int widest = metrics.horizontalAdvance(titles[c]);
        for (int r = 0; r < sample->rowCount(); ++r)
            widest = std::max(widest, sample->item(r, c) ? metrics.horizontalAdvance(sample->item(r, c)->text()) : 0);
        EXPECT_GE(sample->columnWidth(c), widest + 6) << "column " << c;
    }
    // A scroll bar maximum of 0 means there is nothing to scroll to.
    EXPECT_EQ(sample->horizontalScrollBar()->maximum(), 0) << "every column in sight";
    EXPECT_EQ(sample->verticalScrollBar()->maximum(), 0) << "every row in sight";
    const int last = sample->rowCount() - 1;
    EXPECT_LE(sample->rowViewportPosition(last) + sample->rowHeight(last), sample->viewport()->height());
    // The intersection equals the panel's geometry only when the panel lies wholly inside the
    // parent's rect.
    EXPECT_TRUE(panel.geometry().intersected(grid.rect()) == panel.geometry()) << "inside the grid";
}
