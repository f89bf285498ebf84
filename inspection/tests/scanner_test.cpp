// The inspection window used with a barcode scanner: whatever the operator did last, the next
// scan lands in the scan box and is looked up, marked and printed; never typed into the list.
#include "inspectionfixture.h"

#include "inspection/inspectionsummarypanel.h"
#include "testsupport/controlclicks.h"
#include "worklists/formathelppanel.h"
#include "worklists/printorderlist.h"
#include "worklists/worklistgrid.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QPushButton>
#include <QTableView>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// SetUp gives the service both books; a scan of kOther marks a row only where a test loads it into
// the list.
const QString kBook = u"9788992036320"_s;
const QString kOther = u"9788901095714"_s;

// Activates the window before each test, because QApplication::focusWidget, which the typing
// helpers send keys to, belongs to the active window.
class InspectionScannerTest : public InspectionWindowTest
{
protected:
    void SetUp() override
    {
        InspectionWindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        book(kBook, u"도시탐험가들"_s);
        book(kOther, u"로쟈의 인문학 서재"_s);
    }
    QPushButton *button(const QString &name) const { return window->findChild<QPushButton *>(name); }
    // Grid row r is model row r - 1 in the view, because the grid's row 0 is the header.
    QRect cellRect(int row, int column) const
    {
        QTableView *view = window->grid()->view();
        return view->visualRect(view->model()->index(row - 1, column));
    }
    // The texts of every list row, header skipped, for comparing the list before and after a scan.
    QList<QStringList> listRows() const
    {
        QList<QStringList> rows;
        for (int r = 1; r < window->grid()->rowCount(); ++r)
            rows << window->grid()->model()->rowCells(r);
        return rows;
    }
};

TEST_F(InspectionScannerTest, AfterEveryStepTheNextScanIsInspectedAndLeavesTheListAlone)
{
    QList<QStringList> copies;
    // Ten copies of one book, so every step's scan still finds an unmarked row.
    for (int i = 1; i <= 10; ++i)
        copies << QStringList{QString::number(i), kBook, u"도시탐험가들"_s, u""_s, u""_s, u""_s};
    load(copies);
    tick({u"순번"_s});
    QTableView *view = window->grid()->view();
    // Each step is something the operator may do between scans. After it, the scan must still
    // reach the scan box, print one slip and mark one more row, and change no cell.
    const struct {
        const char *step;
        std::function<void()> act;
    } steps[] = {
        {"파일 Open, the dialog cancelled", [&] { QTest::mouseClick(button(u"btnFileOpen"_s), Qt::LeftButton); }},
        {"the format help shown by 엑셀파일형식? and closed by 닫기",
         [&] {
             QTest::mouseClick(button(u"Button3"_s), Qt::LeftButton);
             QTest::mouseClick(window->formatHelp()->closeButton(), Qt::LeftButton);
         }},
        {"the format help shown and hidden by 엑셀파일형식?",
         [&] {
             QTest::mouseClick(button(u"Button3"_s), Qt::LeftButton);
             QTest::mouseClick(button(u"Button3"_s), Qt::LeftButton);
         }},
        {"the summary shown by 검수결과 and closed by its 닫기",
         [&] {
             QTest::mouseClick(button(u"btnResult"_s), Qt::LeftButton);
             QTest::mouseClick(button(u"summaryClose"_s), Qt::LeftButton);
         }},
        {"the summary shown and hidden by 검수결과",
         [&] {
             QTest::mouseClick(button(u"btnResult"_s), Qt::LeftButton);
             QTest::mouseClick(button(u"btnResult"_s), Qt::LeftButton);
         }},
        {"재검수", [&] { QTest::mouseClick(button(u"btnRe"_s), Qt::LeftButton); }},
        {"엑셀저장",
         [&] {
             // The save dialog's answer is queued before the click that asks for it.
             messages.fileAnswers << dir.filePath(u"saved.xls"_s);
             QTest::mouseClick(button(u"Button1"_s), Qt::LeftButton);
         }},
        {"a click on a cell of the list",
         [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(2, 2).center()); }},
        {"a cell edited by double-click and ended by Return",
         [&] {
             // The click selects the cell, and the double-click opens its editor; the year is
             // typed into whatever has the focus.
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(2, 5).center());
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellRect(2, 5).center());
             QTest::keyClicks(QApplication::focusWidget(), u"2008"_s);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        window->scanBox()->setFocus(); // where every step starts, whatever the one before did
        step.act();
        QCoreApplication::processEvents(); // an edit ended by Return is written when the loop runs
        // Counted after the step, so each step is judged by the one slip and one mark its scan
        // adds.
        const qsizetype printed = slipFiles().size();
        const qsizetype marked = markedRows().size();
        const QList<QStringList> before = listRows();
        scanIntoTheFocus(kBook);
        EXPECT_EQ(QApplication::focusWidget(), window->scanBox());
        EXPECT_EQ(slipFiles().size(), printed + 1) << "the scan printed its slip";
        // After btnRe, marked is 0, so that scan must make it 1.
        EXPECT_EQ(markedRows().size(), marked + 1);
        EXPECT_TRUE(window->scanBox()->text().isEmpty());
        EXPECT_EQ(listRows(), before) << "no cell took the scan";
        EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    }
    // The cell edited to 2008 kept its text through every later scan.
    EXPECT_EQ(window->grid()->cell(2, 5), u"2008"_s) << "the list stays editable";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();

    // Clear: the scan is taken, and says there is no list.
    window->scanBox()->setFocus();
    // Clear drops the list, so the scan still lands in the box but reports that there is no list.
    QTest::mouseClick(button(u"btnClear"_s), Qt::LeftButton);
    scanIntoTheFocus(kBook);
    EXPECT_EQ(QApplication::focusWidget(), window->scanBox());
    EXPECT_EQ(status(), u"검색할 목록이 없습니다. 확인바랍니다."_s);
}

// A scan that found no row stays in the box; after any control of the top bar or of the field
// list, the next scan replaces it instead of being added to it.
TEST_F(InspectionScannerTest, AfterEveryControlTheNextScanReplacesWhatTheBoxHeld)
{
    // In the main window's work area, as the operator has it.
    QMdiArea area;
    area.resize(1200, 760);
    // The window becomes a child of the MDI area. release is declared after area, so it is
    // destroyed first and unparents the window before area would delete it, leaving it to the
    // fixture's unique_ptr.
    QMdiSubWindow *frame = area.addSubWindow(window.get(), Qt::FramelessWindowHint);
    struct Release {
        QWidget *w;
        ~Release() { w->setParent(nullptr); }
    } release{window.get()};
    area.show();
    frame->showMaximized();
    area.setActiveSubWindow(frame);
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    QList<QStringList> copies;
    // Twenty copies give an unmarked row to every step's scan.
    for (int i = 1; i <= 20; ++i)
        copies << QStringList{QString::number(i), kBook, u"도시탐험가들"_s, u""_s, u""_s, u""_s};
    load(copies);
    QListWidget *fields = window->printOrderList();
    const struct {
        const char *step;
        std::function<void()> act;
    } steps[] = {
        {"a field ticked by its box", [&] { clickTickBox(fields, 3); }},
        {"a field's tick taken off by its box", [&] { clickTickBox(fields, 3); }},
        {"a field chosen by its text",
         [&] { QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(2)).center()); }},
        {"▲", [&] { QTest::mouseClick(window->printOrder()->upButton(), Qt::LeftButton); }},
        {"▼", [&] { QTest::mouseClick(window->printOrder()->downButton(), Qt::LeftButton); }},
        {"엑셀파일형식? and 닫기",
         [&] {
             QTest::mouseClick(button(u"Button3"_s), Qt::LeftButton);
             QTest::mouseClick(window->formatHelp()->closeButton(), Qt::LeftButton);
         }},
        {"파일 Open, the dialog cancelled",
         [&] {
             // An empty file answer, as the step's name says, leaves the open dialog cancelled.
             messages.fileAnswers << QString();
             QTest::mouseClick(button(u"btnFileOpen"_s), Qt::LeftButton);
         }},
        {"재검수", [&] { QTest::mouseClick(button(u"btnRe"_s), Qt::LeftButton); }},
        {"엑셀저장",
         [&] {
             messages.fileAnswers << dir.filePath(u"saved.xls"_s);
             QTest::mouseClick(button(u"Button1"_s), Qt::LeftButton);
         }},
        {"검수결과 and its 닫기",
         [&] {
             QTest::mouseClick(button(u"btnResult"_s), Qt::LeftButton);
             QTest::mouseClick(button(u"summaryClose"_s), Qt::LeftButton);
         }},
        {"Clear, and the list loaded again",
         [&] {
             QTest::mouseClick(button(u"btnClear"_s), Qt::LeftButton);
             // Clear drops the list and its marks, so the list is loaded again before the next
             // scan.
             load(copies);
         }},
        {"a click on a cell of the list",
         [&] {
             QTableView *view = window->grid()->view();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(2, 2).center());
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        // The first tick gives the kOther scan a ticked field, so it is looked up, finds no row
        // and stays in the box.
        window->setFieldTicked(u"순번"_s, true);
        scanIntoTheFocus(kOther); // a book not on the list: the scan stays in the box
        ASSERT_EQ(window->scanBox()->text(), kOther);
        step.act();
        // Ticked again after the step, because a step may have taken the tick off or cleared the
        // list, and the scan must not fail for that.
        window->setFieldTicked(u"순번"_s, true);
        // Read after the step, so the checks see only this scan: exactly one request, for kBook,
        // and one more mark.
        const qsizetype asked = service.askedItemIds().size();
        const qsizetype marked = markedRows().size();
        scanIntoTheFocus(kBook);
        EXPECT_EQ(QApplication::focusWidget(), window->scanBox());
        EXPECT_EQ(service.askedItemIds().mid(asked), QStringList{kBook});
        EXPECT_EQ(markedRows().size(), marked + 1);
        // Only kBook was asked for and the box is empty, so the scan replaced the kOther text
        // rather than adding to it.
        EXPECT_TRUE(window->scanBox()->text().isEmpty());
    }
}

// A save tells its outcome on the status line: no message box is left open for the next scan's
// digits and Return, and that scan is inspected.
TEST_F(InspectionScannerTest, TheScanAfterASaveIsInspected)
{
    QList<QStringList> copies;
    for (int i = 1; i <= 4; ++i)
        copies << QStringList{QString::number(i), kBook, u"도시탐험가들"_s, u""_s, u""_s, u""_s};
    load(copies);
    tick({u"순번"_s});
    const struct {
        const char *save;
        QString file;
        std::function<void()> click;
    } saves[] = {
        {"엑셀저장", dir.filePath(u"list.xls"_s), [&] { QTest::mouseClick(button(u"Button1"_s), Qt::LeftButton); }},
        {"검수결과's 엑셀저장", dir.filePath(u"result.xlsx"_s),
         [&] {
             QTest::mouseClick(button(u"btnResult"_s), Qt::LeftButton);
             QTest::mouseClick(window->summaryPanel()->saveButton(), Qt::LeftButton);
         }},
        {"a save that fails", dir.filePath(u"no-such-folder/list.xls"_s),
         [&] { QTest::mouseClick(button(u"Button1"_s), Qt::LeftButton); }},
    };
    int marked = 0;
    for (const auto &save : saves) {
        SCOPED_TRACE(save.save);
        // Each save's file name is queued as the dialog's answer before its click.
        messages.fileAnswers << save.file;
        save.click();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
        EXPECT_FALSE(status().isEmpty());
        // The success text shows exactly when the file exists, so the save into a missing folder
        // shows a different status.
        EXPECT_EQ(status() == u"엑셀다운로드 완료"_s, QFile::exists(save.file)) << status().toStdString();
        scanIntoTheFocus(kBook);
        EXPECT_EQ(markedRows().size(), ++marked);
        // The next scan clears the save's status.
        EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    }
}

// A copy beyond the ordered count, or a scan the service does not know, is left in the box
// selected: the next book's scan replaces it and is inspected.
TEST_F(InspectionScannerTest, AScanThatFindsNothingDoesNotSpoilTheNextOne)
{
    load({{u"1"_s, kBook, u"도시탐험가들"_s, u""_s, u""_s, u""_s},
          {u"2"_s, kOther, u"로쟈의 인문학 서재"_s, u""_s, u""_s, u""_s},
          {u"3"_s, kOther, u"로쟈의 인문학 서재"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    scanIntoTheFocus(kBook);
    EXPECT_EQ(markedRows(), (QList<int>{1}));
    scanIntoTheFocus(kBook); // one copy too many
    EXPECT_EQ(window->scanBox()->selectedText(), kBook);
    scanIntoTheFocus(kOther);
    EXPECT_EQ(markedRows(), (QList<int>{1, 2}));

    scanIntoTheFocus(u"9780000000000"_s); // unknown to the service: told on the status line
    EXPECT_FALSE(status().isEmpty());
    // Row 3 is the second copy of kOther, left unmarked for this scan.
    scanIntoTheFocus(kOther);
    EXPECT_EQ(markedRows(), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(status().isEmpty());
    // Three marked rows and three slips; the two scans that found nothing printed none.
    EXPECT_EQ(slipFiles().size(), 3);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
}

TEST_F(InspectionScannerTest, ScansDuringALookupWaitTheirTurnAndEveryWindowStaysUsable)
{
    FakeItemLookupService::Reply slow =
        FakeItemLookupService::found({u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s});
    slow.delayMs = 1000; // time enough for the next scan, also on a busy machine
    service.setReply(u"9788992036320"_s, slow);
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s},
          {u"2"_s, u"9788901095714"_s, u"로쟈의 인문학 서재"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    // A separate top-level window; its click count shows it stays usable while a lookup runs.
    QPushButton elsewhere(u"다른 창"_s);
    int clicks = 0;
    QObject::connect(&elsewhere, &QPushButton::clicked, [&] { ++clicks; });

    // Typed without waiting, so the first lookup is still running when the next scan arrives.
    typeIntoTheFocus(u"9788992036320"_s);
    EXPECT_TRUE(window->isLookupRunning());
    // The next book is scanned, and another window used, while the service answers the first.
    typeIntoTheFocus(u"9788901095714"_s);
    // The second scan is queued instead of starting a lookup of its own.
    EXPECT_EQ(window->waitingScans(), QStringList{u"9788901095714"_s});
    elsewhere.show();
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    settle();
    // The service was asked in scan order, and each answer marked its row and printed its slip.
    EXPECT_EQ(service.askedItemIds(), (QStringList{u"9788992036320"_s, u"9788901095714"_s}));
    EXPECT_EQ(markedRows(), (QList<int>{1, 2}));
    EXPECT_EQ(slipFiles().size(), 2);
    EXPECT_TRUE(window->scanBox()->text().isEmpty());
    EXPECT_EQ(status(), QString());
}

// Closing the window drops the scans the service has not answered yet: the operator is asked
// first; a window with nothing waiting closes without a question.
TEST_F(InspectionScannerTest, ClosingWithScansWaitingAsksFirst)
{
    window->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    FakeItemLookupService::Reply slow = FakeItemLookupService::found({kBook, u"도시탐험가들"_s, u""_s, u""_s, u""_s});
    // 1500 ms keeps both scans pending while the close is tried.
    slow.delayMs = 1500;
    service.setReply(kBook, slow);
    load({{u"1"_s, kBook, u"도시탐험가들"_s, u""_s, u""_s, u""_s},
          {u"2"_s, kOther, u"로쟈의 인문학 서재"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    typeIntoTheFocus(kBook);
    typeIntoTheFocus(kOther);
    // The running lookup and the waiting scan count as two.
    ASSERT_EQ(window->pendingScans(), 2);

    // The queued answer declines the close question.
    messages.questionAnswers << false;
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    EXPECT_EQ(messages.questions, QStringList{u"조회를 기다리는 스캔 2건이 있습니다. 닫을까요?"_s});
    EXPECT_TRUE(window->isVisible());
    // Declining keeps both scans, which are then answered and marked.
    settle();
    EXPECT_EQ(markedRows(), (QList<int>{1, 2})) << "the scans kept were inspected";

    // Nothing waits now, so the window closes without a question.
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    EXPECT_EQ(messages.questions.size(), 1) << "nothing waits: no question";
    EXPECT_FALSE(window->isVisible());
}

TEST_F(InspectionScannerTest, AWindowClosedDuringItsLookupIsGoneQuietly)
{
    FakeItemLookupService::Reply slow =
        FakeItemLookupService::found({u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s});
    // 300 ms is long enough for the window to be destroyed before the reply arrives.
    slow.delayMs = 300;
    service.setReply(u"9788992036320"_s, slow);
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    typeIntoTheFocus(u"9788992036320"_s);
    ASSERT_TRUE(window->isLookupRunning());
    window.reset();
    // 700 ms is past the 300 ms reply, so a reply reaching the destroyed window has had its chance
    // to print.
    spinFor(700);
    EXPECT_TRUE(slipFiles().isEmpty());
}

} // namespace
