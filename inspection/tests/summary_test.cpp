// "검수결과": what a delivery is missing and what came that was not ordered, shown over the list
// and saved as one workbook, while the scanner goes on typing into the scan box.
#include "inspectionfixture.h"

#include "testsupport/independentreaders.h"
#include "inspection/inspectionsummarypanel.h"
#include "worklists/findbar.h"
#include "worklists/worklistgrid.h"

#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

class InspectionSummaryTest : public InspectionWindowTest
{
protected:
    void SetUp() override
    {
        InspectionWindowTest::SetUp();
        // Scans are typed into whatever widget has the keyboard focus, and several tests check
        // QApplication::focusWidget(), so the window must be active before the first scan.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // All three books are known to the lookup service, but only the first and the second are
        // on the list; 9788901114996 is the one that can be scanned without matching a row.
        book(u"9788992036320"_s, u"도시탐험가들"_s);
        book(u"9791185264035"_s, u"수도원에 간 CEO"_s);
        book(u"9788901114996"_s, u"보수는 어떻게 지배하는가"_s);
        // Row 2's ISBN is not one the service knows and no test scans it, so it stays open in
        // every summary.
        load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u"가렛"_s, u"비채"_s, u"2007"_s},
              {u"2"_s, u"0012345678"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s},
              {u"3"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s, u"그륀"_s, u"다반"_s, u"2014"_s}});
        tick({u"순번"_s});
    }
    QPushButton *button(const QString &name) const { return window->findChild<QPushButton *>(name); }
    InspectionSummaryPanel *panel() const { return window->summaryPanel(); }
    // Reads a table cell by cell into plain text, with an empty string where a cell has no item,
    // so whole grids can be compared with one expectation.
    static QList<QStringList> rowsOf(const QTableWidget *grid)
    {
        QList<QStringList> rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            rows << cells;
        }
        return rows;
    }
};

TEST_F(InspectionSummaryTest, ScansThatMatchNoRowAreKeptWithTheServicesTitleTimeAndReason)
{
    // One second of margin on either side bounds every scan's recorded time without depending on
    // how finely the clock is read.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    scanIntoTheFocus(u"9788992036320"_s);
    // Row 1 is already marked by the first scan, so this extra copy is kept as unmatched with the
    // reason 목록에 없음.
    scanIntoTheFocus(u"9788992036320"_s); // one copy too many
    // The entry is kept under the service's ISBN-13 (9788901114996), not the ten digits that were
    // scanned.
    scanIntoTheFocus(u"8901114996"_s); // not ordered, scanned in its ten-digit form
    // A failed lookup leaves the title empty and puts the service's own message into the reason.
    scanIntoTheFocus(u"9780000000000"_s); // unknown to the service
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(markedRows(), QList<int>{1});

    const QList<UnmatchedScan> &scans = window->unmatchedScans().scans();
    // Three scans and not four: the first one matched row 1.
    ASSERT_EQ(scans.size(), 3);
    const struct {
        QString isbn;
        QString title;
        QString reason;
    } expected[] = {
        {u"9788992036320"_s, u"도시탐험가들"_s, u"목록에 없음"_s},
        {u"9788901114996"_s, u"보수는 어떻게 지배하는가"_s, u"목록에 없음"_s},
        {u"9780000000000"_s, QString(), u"조회 실패: 해당 도서가 없습니다."_s},
    };
    for (int i = 0; i < scans.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scans[i].isbn, expected[i].isbn);
        EXPECT_EQ(scans[i].title, expected[i].title);
        EXPECT_EQ(scans[i].reason, expected[i].reason);
        EXPECT_GE(scans[i].time, before);
        EXPECT_LE(scans[i].time, after);
    }

    // A new pass over the delivery, or a new list, starts without them.
    for (const QString &name : {u"btnRe"_s, u"btnClear"_s}) {
        SCOPED_TRACE(name.toStdString());
        // A fresh unmatched scan before each click makes sure that each button really has
        // something to clear.
        scanIntoTheFocus(u"9780000000000"_s);
        ASSERT_FALSE(window->unmatchedScans().scans().isEmpty());
        QTest::mouseClick(button(name), Qt::LeftButton);
        EXPECT_TRUE(window->unmatchedScans().scans().isEmpty());
    }
}

TEST_F(InspectionSummaryTest, ThePanelFollowsTheScansAndLeavesTheKeyboardInTheScanBox)
{
    scanIntoTheFocus(u"9788992036320"_s);
    scanIntoTheFocus(u"8901114996"_s);
    // Opening the panel must not take the focus away from the scan box, or the scanner's next
    // input would go elsewhere.
    QTest::mouseClick(button(u"btnResult"_s), Qt::LeftButton);
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), window->scanBox());
    // One row was received (row 1) and two are open (rows 2 and 3), so the label reads 1 and 2.
    EXPECT_EQ(panel()->countLabel()->text(), u"입고 1권 / 미입고 2권"_s);
    EXPECT_EQ(rowsOf(panel()->openGrid()),
              (QList<QStringList>{
                  {u"2"_s, u"0012345678"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s},
                  {u"3"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s, u"그륀"_s, u"다반"_s, u"2014"_s}}));
    const QList<QStringList> unmatched = rowsOf(panel()->unmatchedGrid());
    ASSERT_EQ(unmatched.size(), 1);
    EXPECT_EQ(unmatched[0].mid(0, 2), (QStringList{u"9788901114996"_s, u"보수는 어떻게 지배하는가"_s}));
    // The time column is checked against the same formatting function that the panel uses, so the
    // test does not rely on a particular time format.
    EXPECT_EQ(unmatched[0][2], InspectionSummary::timeText(window->unmatchedScans().scans()[0].time));
    EXPECT_EQ(unmatched[0][3], u"목록에 없음"_s);

    // The scanner goes on while the panel is open: the scan is inspected and the panel shows it.
    scanIntoTheFocus(u"9791185264035"_s);
    EXPECT_EQ(markedRows(), (QList<int>{1, 3}));
    EXPECT_EQ(slipFiles().size(), 2);
    EXPECT_EQ(panel()->countLabel()->text(), u"입고 2권 / 미입고 1권"_s);
    EXPECT_EQ(panel()->openGrid()->rowCount(), 1);

    // Closed by its 닫기: the next scan goes into the scan box.
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), window->scanBox());
    // A second copy of the book on row 1 adds an unmatched entry, which shows that the scan went
    // to the scan box after the panel closed.
    scanIntoTheFocus(u"9788992036320"_s);
    EXPECT_EQ(window->unmatchedScans().scans().size(), 2);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
}

TEST_F(InspectionSummaryTest, ItsSaveWritesTheOpenRowsAndTheUnmatchedScansAsTwoSheets)
{
    using namespace IndependentReaders;
    scanIntoTheFocus(u"9788992036320"_s);
    scanIntoTheFocus(u"8901114996"_s);
    scanIntoTheFocus(u"9780000000000"_s);
    QTest::mouseClick(button(u"btnResult"_s), Qt::LeftButton);

    // Each queued file answer is given to the next file dialog; an empty string acts as a
    // cancelled dialog.
    messages.fileAnswers << QString(); // cancelled: nothing is written
    QTest::mouseClick(panel()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty());

    const QString path = dir.filePath(u"result.xlsx"_s);
    messages.fileAnswers << path;
    QTest::mouseClick(panel()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << "no message box in a scanning window";
    EXPECT_EQ(status(), u"엑셀다운로드 완료"_s);
    // Both saves asked for a file: the first was cancelled and the second one wrote the workbook.
    ASSERT_EQ(messages.fileRequests.size(), 2);
    EXPECT_FALSE(messages.fileRequests[1].confirmOverwrite) << "an existing workbook is extended, as 엑셀저장 does";
    EXPECT_EQ(QApplication::focusWidget(), window->scanBox());

    const QJsonObject d = dump(path);
    EXPECT_EQ(sheetNames(d), (QStringList{u"미입고"_s, u"목록외"_s}));
    // The dump gives each cell as an array whose element 1 is its value; this lambda keeps only
    // that element as text.
    const auto texts = [](const QJsonArray &rows) {
        QList<QStringList> all;
        for (const QJsonValue &row : rows) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toArray()[1].toVariant().toString();
            all << cells;
        }
        return all;
    };
    EXPECT_EQ(texts(sheetRows(d, u"미입고"_s)),
              (QList<QStringList>{
                  InspectionList::columnTitles(),
                  {u"2"_s, u"0012345678"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s},
                  {u"3"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s, u"그륀"_s, u"다반"_s, u"2014"_s}}));
    const QList<UnmatchedScan> &scans = window->unmatchedScans().scans();
    // Two scans: the first scan matched row 1, which leaves 9788901114996 and the unknown ISBN.
    ASSERT_EQ(scans.size(), 2);
    EXPECT_EQ(texts(sheetRows(d, u"목록외"_s)),
              (QList<QStringList>{InspectionSummary::unmatchedTitles(), InspectionSummary::unmatchedCells(scans[0]),
                                  InspectionSummary::unmatchedCells(scans[1])}));
    EXPECT_EQ(scans[1].reason, u"조회 실패: 해당 도서가 없습니다."_s);
}

// Saved twice into one workbook, the two sheets hold the second summary alone (a book received
// in between is no longer open); the workbook's other sheet stays as it was.
TEST_F(InspectionSummaryTest, ASecondSaveReplacesTheTwoSheetsAndKeepsTheOthers)
{
    using namespace IndependentReaders;
    // Collects element 1 of each row's first cell, so sheets can be compared by their first column
    // alone.
    const auto firstColumn = [](const QJsonArray &rows) {
        QStringList texts;
        for (const QJsonValue &row : rows)
            texts << row.toArray()[0].toArray()[1].toVariant().toString();
        return texts;
    };
    // The same sequence runs on both workbook formats, so replacing the sheets is checked for .xls
    // and for .xlsx.
    for (const QString &name : {u"delivery.xls"_s, u"delivery.xlsx"_s}) {
        SCOPED_TRACE(name.toStdString());
        // Starting a new pass clears both the marks and the unmatched scans; otherwise, in the
        // second iteration, the repeat scan of row 1 would be recorded as unmatched.
        window->btnReClick();
        const QString path = dir.filePath(name);
        // The list is written first, so that the workbook already holds a sheet that the summary
        // saves must keep.
        ASSERT_TRUE(window->exportSheet(path)); // the list, in "ResultSheet"
        scanIntoTheFocus(u"9780000000000"_s); // unknown to the service
        ASSERT_TRUE(window->saveSummary(path));
        scanIntoTheFocus(u"9788992036320"_s); // row 1 received in between
        ASSERT_TRUE(window->saveSummary(path));

        const QJsonObject d = dump(path);
        EXPECT_EQ(sheetNames(d), (QStringList{u"ResultSheet"_s, u"미입고"_s, u"목록외"_s}));
        // Row 1 was received between the two saves, so only rows 2 and 3 remain under the title
        // row.
        EXPECT_EQ(firstColumn(sheetRows(d, u"미입고"_s)), (QStringList{u"순번"_s, u"2"_s, u"3"_s}));
        EXPECT_EQ(firstColumn(sheetRows(d, u"목록외"_s)),
                  (QStringList{InspectionSummary::unmatchedTitles().first(), u"9780000000000"_s}));
        EXPECT_EQ(firstColumn(sheetRows(d, u"ResultSheet"_s)), (QStringList{u"순번"_s, u"1"_s, u"2"_s, u"3"_s}));
    }
}

// The panel lies over the list and leaves the list's find bar below it whole: its "찾기" label is
// not cut.
TEST_F(InspectionSummaryTest, ThePanelLeavesTheFindBarWhole)
{
    QTest::mouseClick(button(u"btnResult"_s), Qt::LeftButton);
    ASSERT_TRUE(panel()->isVisible());
    const FindBar *find = window->grid()->findBar();
    ASSERT_TRUE(find->isVisible());
    EXPECT_FALSE(panel()->geometry().intersects(find->geometry()));
    window->resize(900, 500); // and when the window changes its size
    // Processes pending events so that the resize and the panel's new geometry are applied before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel()->geometry().intersects(find->geometry()));
    // Makes sure the panel avoids the find bar by sitting above it, not by shrinking to almost
    // nothing.
    EXPECT_GT(panel()->height(), 100);
}

} // namespace
