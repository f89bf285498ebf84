// The price survey window: controls, grid layout, window states, the job through the window,
// import, save, Clear, the help panel, "VIEW" and closing during a job. Waits have time limits.
#include "testsupport/fakebookstore.h"
#include "testsupport/spinuntil.h"

#include "worklists/formathelppanel.h"
#include "shell/ui/messages.h"
#include "pricesurvey/priceinvestwindow.h"
#include "pricesurvey/core/bookstorepages.h"
#include "pricesurvey/core/kyobotextthread.h"
#include "worklists/checkheader.h"
#include "shell/core/settings.h"
#include "shell/ui/theme.h"
#include "workbook/sheetfilewriter.h"
#include "workbook/sheetreader.h"
#include "testsupport/independentreaders.h"
#include "worklists/worklistgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

using namespace BookstorePages;

namespace {

// Upper bound for each spinUntil that waits for a job, so a worker that never ends fails the test
// instead of stalling it.
constexpr int kLimitMs = 30000;

// Points the bookstore setting at a fake bookstore for one test.
struct BookstoreSettings {
    // saved is copied before the constructor body runs, so the destructor restores the settings
    // exactly as they were for the next test.
    Settings saved = Settings::instance();
    BookstoreSettings(const FakeBookstore &store, int timeoutSeconds = 30)
    {
        Settings s = saved;
        s.set(Settings::Key::BookstoreHost, store.host());
        // Seconds, which Start multiplies by 1000; the failure test passes 1.
        s.set(Settings::Key::PageTimeoutSeconds, QString::number(timeoutSeconds));
        Settings::setInstance(s);
    }
    ~BookstoreSettings() { Settings::setInstance(saved); }
};

std::unique_ptr<TfrmPriceInvest> makeWindow()
{
    // Shown at a fixed size so the grid has real geometry for placing the progress bar and for the
    // pixel checks; the unique_ptr deletes the window at the end of the test.
    auto w = std::make_unique<TfrmPriceInvest>();
    w->resize(1400, 800);
    w->show();
    return w;
}

// Null when no child has that object name, which is why the caption test asserts each button
// before using it.
QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }

// Rows of (ISBN, title, author, publisher), all checked unless told.
void addRows(TfrmPriceInvest &w, const QList<QStringList> &books, bool checked = true)
{
    // value() gives empty text for missing entries, so {} adds an empty row and {isbn} a row with
    // only the ISBN. addRow returns the new grid row, which is then ticked or left unticked.
    WorkListModel *m = w.grid()->model();
    for (const QStringList &b : books) {
        QStringList cells(12);
        cells[ColIsbn] = b.value(0);
        cells[ColTitle] = b.value(1);
        cells[ColAuthor] = b.value(2);
        cells[ColPublisher] = b.value(3);
        m->setChecked(m->addRow(cells), checked);
    }
}

QString buttonStates(TfrmPriceInvest &w)
{
    // One digit per button, 1 when enabled. btnClose is the base window's close button, found by
    // its object name; the idle window reads 11000111.
    QString s;
    for (const char *name :
         {"btnFileOpen", "btnStart", "btnPause", "btnResume", "btnStop", "btnClear", "btnExcelSave", "btnClose"})
        s += button(&w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

TEST(PriceInvestWindow, ControlsCaptionsAndNotice)
{
    auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("정가조사"));
    const struct {
        const char *name, *text;
    } buttons[] = {{"btnFileOpen", "파일 Open"}, {"Button3", "엑셀파일형식?"}, {"btnStart", "시작"},
                   {"btnPause", "일시정지"},     {"btnResume", "재시작"},      {"btnStop", "작업중지"},
                   {"btnClear", "Clear"},        {"btnExcelSave", "엑셀저장"}, {"btnClose", "창닫기"},
                   {"Button2", "닫기"}};
    for (const auto &b : buttons) {
        ASSERT_TRUE(button(w.get(), b.name)) << b.name;
        EXPECT_EQ(button(w.get(), b.name)->text(), QString::fromUtf8(b.text)) << b.name;
    }
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("총 0 건")) << "no lone 건 before a list is loaded";
    EXPECT_TRUE(w->statusLabel()->text().isEmpty());
    EXPECT_EQ(
        w->noticeBar()->text(),
        QStringLiteral(
            "<P align=\"center\">ISBN이 있을 경우엔 <FONT color=\"#FF0000\">ISBN</FONT>으로 검색하고, 없을 경우엔 "
            "<FONT color=\"#FF0000\">도서명,   저자, 출판사</FONT> 로 검색합니다.</P>"));
    EXPECT_TRUE(w->progressBar()->isHidden());
    EXPECT_EQ(w->progressBar()->format(), QStringLiteral("%p%"));
    EXPECT_TRUE(w->formatHelp()->isHidden());
}

TEST(PriceInvestWindow, TwelveColumnsWithWidthsAlignmentsAndBackgrounds)
{
    auto w = makeWindow();
    WorkListModel *m = w->grid()->model();
    // One empty, unticked book row, so model row 0 (the first book row; grid row 0 holds the
    // titles) has data to read alignments from.
    addRows(*w, {{}}, false);
    const Qt::Alignment c = Qt::AlignCenter, l = Qt::AlignLeft | Qt::AlignVCenter,
                        r = Qt::AlignRight | Qt::AlignVCenter;
    // Column 0 is the untitled tick column, and column 10 holds the VIEW buttons.
    const struct {
        const char *title;
        int width;
        Qt::Alignment align;
        QColor background;
    } columns[] = {
        {"", 40, c, {}},
        {"순번", 64, c, {}},
        {"ISBN", 120, c, QColor(0xFFFF00)},
        {"정가", 100, r, QColor(0xC0DCC0)},
        {"도서명", 150, l, {}},
        {"저자", 130, c, {}},
        {"출판사", 130, l, {}},
        {"출판년도", 64, l, {}},
        {"수량", 70, l, {}},
        {"판매상태", 70, c, QColor(0xFFFF00)},
        {"상세보기", 70, l, {}},
        {"검색결과", 64, c, {}},
    };
    ASSERT_EQ(w->grid()->columnCount(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->grid()->cell(0, i), QString::fromUtf8(columns[i].title));
        EXPECT_EQ(w->grid()->columnWidth(i), columns[i].width);
        EXPECT_EQ(Qt::Alignment(m->index(0, i).data(Qt::TextAlignmentRole).toInt()), columns[i].align);
        EXPECT_EQ(m->columnBackground(i), columns[i].background);
    }
    EXPECT_EQ(m->buttonCaption(10), QStringLiteral("VIEW"));
    EXPECT_EQ(m->columnBorder(10), QColor(0x00FF00));
    EXPECT_TRUE(m->hasCheckColumn());
}

TEST(PriceInvestWindow, StartWithoutCheckedRowsOnlyShowsTheMessage)
{
    auto w = makeWindow();
    // The only row is unticked, so Start stops at the tick count.
    addRows(*w, {{"9788936433598"}}, false);
    MessageCapture capture;
    w->btnStartClick();
    EXPECT_EQ(capture.texts, QStringList{QStringLiteral("최소한 1개는 선택하세요.")});
    EXPECT_EQ(w->state(), TfrmPriceInvest::State::Idle);
    EXPECT_TRUE(w->progressBar()->isHidden());
    EXPECT_FALSE(w->workerRunning());
}

TEST(PriceInvestWindow, AJobThroughTheWindowWithItsStatesAndButtons)
{
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    BookstoreSettings settings(store);
    auto w = makeWindow();
    // Idle with no rows: only Pause, Resume and Stop are disabled.
    EXPECT_EQ(buttonStates(*w), QStringLiteral("11000111"));
    addRows(*w, {{"9788900000031"}, {"9788900000032"}, {"9788900000033"}, {"9790000000000"}}, false);
    // The header box ticks every row; Start then surveys them all.
    QHeaderView *header = w->grid()->view()->horizontalHeader();
    // A click 10 px into section 0 at mid height lands on the tick box, as the count check after
    // it confirms.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    ASSERT_EQ(w->grid()->model()->checkedCount(), 4);

    w->btnStartClick();
    EXPECT_EQ(w->state(), TfrmPriceInvest::State::Running);
    EXPECT_EQ(buttonStates(*w), QStringLiteral("00101000"));
    EXPECT_EQ(w->statusLabel()->text(), QStringLiteral("정가조사 진행중..."));
    EXPECT_FALSE(w->progressBar()->isHidden());
    // Four book rows plus the title row make rowCount 5, so the range ends at 4.
    EXPECT_EQ(w->progressBar()->maximum(), 4);

    w->btnPauseClick();
    EXPECT_EQ(buttonStates(*w), QStringLiteral("00011000"));
    EXPECT_EQ(w->statusLabel()->text(), QStringLiteral("정가조사 일시정지!"));
    // Left paused briefly before resuming.
    spinFor(200);
    w->btnResumeClick();
    EXPECT_EQ(buttonStates(*w), QStringLiteral("00101000"));
    EXPECT_EQ(w->statusLabel()->text(), QStringLiteral("정가조사 진행중..."));

    // The job runs to its end by itself, and onFinish sets Idle and the completion text.
    ASSERT_TRUE(spinUntil([&] { return w->state() == TfrmPriceInvest::State::Idle; }, kLimitMs));
    EXPECT_EQ(w->statusLabel()->text(), QStringLiteral("정가조사 작업완료!!"));
    EXPECT_TRUE(w->progressBar()->isHidden());
    EXPECT_EQ(w->progressBar()->value(), 4);
    EXPECT_EQ(buttonStates(*w), QStringLiteral("11000111"));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(w->grid()->cell(row, ColResult), QStringLiteral("OK")) << row;
    EXPECT_EQ(w->grid()->cell(4, ColResult), QStringLiteral("NoResult"));
    // One search request per ticked row.
    EXPECT_EQ(store.requests().filter(QStringLiteral("/SearchCorner/")).size(), 4);
}

TEST(PriceInvestWindow, StopKeepsTheProgressBarAndAnotherStartBeginsAtRowOne)
{
    // A slow fake store, so a search page is still pending when Stop is clicked.
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("20")});
    ASSERT_TRUE(store.isRunning());
    BookstoreSettings settings(store);
    auto w = makeWindow();
    addRows(*w, {{"9788900000041"}, {"9791000000012"}, {"9788900000043"}});
    w->btnStartClick();
    // Row 1 is done, and row 2's search is underway.
    ASSERT_TRUE(spinUntil([&] { return w->progressBar()->value() == 1; }, kLimitMs));
    spinFor(200); // the second row's search page is on its way
    QElapsedTimer stopping;
    stopping.start();
    w->btnStopClick();
    // Stop must not wait for the pending page.
    EXPECT_LT(stopping.elapsed(), 5000);
    EXPECT_FALSE(w->workerRunning());
    EXPECT_EQ(w->state(), TfrmPriceInvest::State::Idle);
    EXPECT_EQ(w->statusLabel()->text(), QStringLiteral("정가조사 작업중지!!"));
    // The gauge stays visible at the last reported row, and row 2 gets no result.
    EXPECT_FALSE(w->progressBar()->isHidden());
    EXPECT_EQ(w->progressBar()->value(), 1);
    EXPECT_EQ(w->grid()->cell(2, ColResult), QString());
    spinFor(200);
    // The text is still the stop text 200 ms later, so nothing from the stopped job reached
    // onFinish.
    EXPECT_EQ(w->statusLabel()->text(), QStringLiteral("정가조사 작업중지!!"));

    store.clearRequests();
    // Row 2 is unticked, so the second job searches rows 1 and 3. The first search carrying row
    // 1's ISBN shows the job starts again from the top.
    w->grid()->setChecked(2, false);
    w->btnStartClick();
    ASSERT_TRUE(spinUntil([&] { return w->state() == TfrmPriceInvest::State::Idle; }, kLimitMs));
    const QStringList searches = store.requests().filter(QStringLiteral("/SearchCorner/"));
    ASSERT_EQ(searches.size(), 2);
    EXPECT_TRUE(searches[0].contains(QStringLiteral("9788900000041")));
    // The progress bar ends on the last surveyed row's index.
    EXPECT_EQ(w->progressBar()->value(), 3);
}

TEST(PriceInvestWindow, AFailureEndsTheJobWithTheErrorStatus)
{
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("5")});
    ASSERT_TRUE(store.isRunning());
    // A one-second page timeout against the slow store makes a page load fail during the job.
    BookstoreSettings settings(store, 1);
    auto w = makeWindow();
    addRows(*w, {{"9788900000051"}, {"9791000000004"}, {"9788900000053"}});
    MessageCapture capture;
    w->btnStartClick();
    ASSERT_TRUE(spinUntil([&] { return w->state() == TfrmPriceInvest::State::Idle; }, kLimitMs));
    // The job ends with the error text, row 1 keeps its result, row 3 is never written, and no
    // message box is shown.
    EXPECT_EQ(w->statusLabel()->text(), QStringLiteral("에러-작업중지됨!!"));
    EXPECT_TRUE(w->progressBar()->isHidden());
    EXPECT_EQ(w->grid()->cell(1, ColResult), QStringLiteral("OK"));
    EXPECT_EQ(w->grid()->cell(3, ColResult), QString());
    EXPECT_TRUE(capture.texts.isEmpty());
}

TEST(PriceInvestWindow, ClosingOrDestroyingDuringAJobStopsTheWorkerFirst)
{
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("20")});
    ASSERT_TRUE(store.isRunning());
    BookstoreSettings settings(store);
    {
        SCOPED_TRACE("close while a slow page is awaited");
        auto w = makeWindow();
        addRows(*w, {{"9791000000012"}, {"9788900000062"}});
        w->btnStartClick();
        spinFor(300);
        QElapsedTimer closing;
        closing.start();
        // The window is released from the unique_ptr because close() deletes it; the QPointer
        // shows when that has happened.
        TfrmPriceInvest *raw = w.release();
        QPointer<TfrmPriceInvest> alive(raw);
        raw->close(); // deletes itself on close
        ASSERT_TRUE(spinUntil([&] { return alive.isNull(); }, 10000));
        EXPECT_LT(closing.elapsed(), 10000);
    }
    {
        SCOPED_TRACE("destroyed while paused");
        auto w = makeWindow();
        addRows(*w, {{"9788900000063"}, {"9788900000064"}, {"9788900000065"}});
        w->btnStartClick();
        // Destroyed while paused: the destructor's stopWorker must still return promptly.
        w->btnPauseClick();
        spinFor(200);
        QElapsedTimer destroying;
        destroying.start();
        w.reset();
        EXPECT_LT(destroying.elapsed(), 10000);
        // Spins the event loop briefly before the store and the settings are torn down.
        spinFor(100);
    }
}

TEST(PriceInvestWindow, StopAndCloseDoNotWaitForAPageBeingParsed)
{
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    BookstoreSettings settings(store);
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "stop");
        store.clearRequests();
        auto w = makeWindow();
        addRows(*w, {{"9791000000013"}, {"9788900000072"}}); // a detail page that takes a minute to parse
        w->btnStartClick();
        // Waits for the first detail-page request, then 500 ms more so its parsing has begun.
        ASSERT_TRUE(spinUntil([&] { return !store.requests().filter(QStringLiteral("/Product/")).isEmpty(); },
                              kLimitMs));
        spinFor(500);
        QElapsedTimer stopping;
        stopping.start();
        if (close) {
            TfrmPriceInvest *raw = w.release();
            QPointer<TfrmPriceInvest> alive(raw);
            raw->close(); // deletes itself on close
            ASSERT_TRUE(spinUntil([&] { return alive.isNull(); }, 10000));
        } else {
            w->btnStopClick();
            EXPECT_EQ(w->state(), TfrmPriceInvest::State::Idle);
            // The stopped worker writes nothing, not even for the row whose page it was parsing.
            EXPECT_EQ(w->grid()->cell(1, ColResult), QString());
        }
        // Both paths must return within five seconds while the parse is still going on.
        EXPECT_LT(stopping.elapsed(), 5000);
        spinFor(100);
    }
}

TEST(PriceInvestWindow, ViewOpensOnlyTheBookstoresPages)
{
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    BookstoreSettings settings(store);
    auto w = makeWindow();
    QList<QUrl> opened;
    // Records the URL instead of launching a browser; returning true keeps
    // AdvColumnGrid1ButtonClick from throwing.
    w->setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    // Row 1 keeps an empty link; rows 2 to 4 get the store's own page, another host and a file
    // link.
    addRows(*w, {{"1"}, {"2"}, {"3"}, {"4"}}, false);
    w->grid()->setCell(2, 0, store.url(QStringLiteral("/Product/Goods/1")));
    w->grid()->setCell(3, 0, QStringLiteral("http://elsewhere.example/Product/Goods/1"));
    w->grid()->setCell(4, 0, QStringLiteral("file:///etc/passwd"));
    for (int row = 1; row <= 4; ++row)
        w->AdvColumnGrid1ButtonClick(row, 10);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(store.url(QStringLiteral("/Product/Goods/1")))});
    // A click elsewhere than the "VIEW" column does nothing.
    w->AdvColumnGrid1ButtonClick(2, 9);
    EXPECT_EQ(opened.size(), 1);
}

TEST(PriceInvestWindow, ImportAppendsSaveWritesColumnsFromOneAndClearKeepsTheHeader)
{
    QTemporaryDir dir;
    // A title row and two books: the first ISBN has spaces around it, and the second starts with
    // zeros.
    SheetTable sheet;
    sheet.rows.push_back({{"순번"}, {"ISBN"}, {"정가"}, {"도서명"}, {"저자"}, {"출판사"}, {"출판년도"}});
    sheet.rows.push_back({{"1"}, {" 9788936433598 "}, {""}, {"채식주의자"}, {"한강"}, {"창비"}, {"2007"}});
    sheet.rows.push_back({{"2"}, {"0012345678"}, {"15,000"}, {"가"}, {"나"}, {"다"}, {"2014"}});
    const QString list = dir.filePath(QStringLiteral("list.xls"));
    QString error;
    ASSERT_TRUE(SheetFileWriter::write(list, sheet, &error)) << error.toStdString();

    auto w = makeWindow();
    // The same sheet is imported twice. Each import reports 2 and appends after the last row,
    // leaving the title row plus four books.
    EXPECT_EQ(w->importSheet(list), 2);
    EXPECT_EQ(w->importSheet(list), 2);
    ASSERT_EQ(w->grid()->rowCount(), 5);
    // Row 3 is the first row of the second import.
    EXPECT_EQ(w->grid()->cell(3, 1), QStringLiteral("1"));
    // The spaces around the ISBN are gone after import.
    EXPECT_EQ(w->grid()->cell(1, ColIsbn), QStringLiteral("9788936433598"));
    EXPECT_EQ(w->grid()->cell(2, 6), QStringLiteral("다"));
    EXPECT_EQ(w->grid()->cell(1, 7), QStringLiteral("2007")) << "출판년도";
    EXPECT_FALSE(w->grid()->isChecked(1));
    // The label shows the latest import's count, not the total.
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("총 2 건"));
    EXPECT_TRUE(w->progressBar()->isHidden());

    // Save: a name without extension gets ".xls"; the ISBN column stays text, column 0 is not written.
    w->grid()->setCell(2, 0, QStringLiteral("http://www.yes24.com/Product/Goods/1"));
    MessageCapture capture;
    // The answer to the save dialog: a path without an extension.
    capture.fileAnswers << dir.filePath(QStringLiteral("result"));
    w->btnExcelSaveClick();
    EXPECT_EQ(capture.texts, QStringList{QStringLiteral("엑셀다운로드 완료")});
    QList<QStringList> read;
    SheetReader reader;
    ASSERT_TRUE(reader.readFile(dir.filePath(QStringLiteral("result.xls")), [&read](int, const QStringList &cells) {
        read << cells;
        return true;
    })) << reader.errorString().toStdString();
    // The title row plus four books. Column 0 is not written, so the file starts at "순번".
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read[0].mid(0, 3), (QStringList{QStringLiteral("순번"), QStringLiteral("ISBN"), QStringLiteral("정가")}));
    // The leading zeros survive because the ISBN column is written as text.
    EXPECT_EQ(read[2].value(1), QStringLiteral("0012345678"));
    EXPECT_FALSE(read[2].join(QString()).contains(QStringLiteral("yes24")));

    w->btnClearClick();
    // Only the title row is left, and the count label keeps its last value.
    EXPECT_EQ(w->grid()->rowCount(), 1);
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("총 2 건"));
}

// A workbook laid out as the format help shows it, its example rows included, loads whole: 출판년도
// and 수량 too, and 엑셀저장 writes them back.
TEST(PriceInvestWindow, AWorkbookLaidOutAsTheHelpShowsLoadsAndSavesEveryColumnItPromises)
{
    auto w = makeWindow();
    // Shows the help so its sample grid can be read.
    button(w.get(), "Button3")->click();
    const QTableWidget *sample = w->formatHelp()->sampleGrid();
    SheetTable sheet;
    QList<QStringList> examples;
    std::vector<SheetCell> titles;
    // The sample's titles and cells become a workbook; a cell with no item becomes empty text.
    for (int c = 0; c < sample->columnCount(); ++c)
        titles.push_back({sample->horizontalHeaderItem(c)->text(), 0});
    sheet.rows.push_back(titles);
    for (int r = 0; r < sample->rowCount(); ++r) {
        QStringList texts;
        std::vector<SheetCell> cells;
        for (int c = 0; c < sample->columnCount(); ++c) {
            texts << (sample->item(r, c) ? sample->item(r, c)->text() : QString());
            cells.push_back({texts.last(), 0});
        }
        examples << texts;
        sheet.rows.push_back(cells);
    }
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("help-layout.xlsx"));
    QString error;
    ASSERT_TRUE(SheetFileWriter::write(list, sheet, &error)) << error.toStdString();

    ASSERT_EQ(w->importSheet(list), examples.size());
    for (int r = 0; r < examples.size(); ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < 8; ++c) // 순번 to 수량, sheet column c + 1 into grid column c + 1
            EXPECT_EQ(w->grid()->cell(r + 1, c + 1), examples[r][c]) << examples[0].value(c).toStdString();
    }

    MessageCapture capture;
    const QString saved = dir.filePath(QStringLiteral("saved.xls"));
    ASSERT_TRUE(w->exportSheet(saved));
    QList<QStringList> read;
    SheetReader reader;
    ASSERT_TRUE(reader.readFile(saved, [&read](int, const QStringList &cells) {
        read << cells;
        return true;
    })) << reader.errorString().toStdString();
    ASSERT_EQ(read.size(), examples.size() + 1);
    // Saved file columns are grid columns shifted down by one, so file columns 6 and 7 are "출판년도"
    // and "수량".
    EXPECT_EQ(read[0].mid(6, 2), (QStringList{QStringLiteral("출판년도"), QStringLiteral("수량")}));
    for (int r = 0; r < examples.size(); ++r)
        EXPECT_EQ(read[r + 1].mid(6, 2), examples[r].mid(6, 2));
}

// Prices go into the saved workbook as numbers shown "#,##0": the sheet sums them and shows the
// text the list showed. A price that is no whole number stays text.
TEST(PriceInvestWindow, SavedPricesAreNumbersWithThousandsSeparators)
{
    using namespace IndependentReaders;
    // Each price with the cell type and value expected in the file. Whole numbers with correct
    // thousands groups, or none, become numbers; a misplaced comma (12,00), a decimal or words
    // stay text.
    const struct {
        QString price;
        QString type;
        QVariant value;
    } cases[] = {
        {QStringLiteral("43,000"), QStringLiteral("n"), 43000.0},
        {QStringLiteral("1,234,567"), QStringLiteral("n"), 1234567.0},
        {QStringLiteral("9800"), QStringLiteral("n"), 9800.0},
        {QStringLiteral("0"), QStringLiteral("n"), 0.0},
        {QStringLiteral("가격미정"), QStringLiteral("s"), QStringLiteral("가격미정")},
        {QStringLiteral("12,00"), QStringLiteral("s"), QStringLiteral("12,00")},
        {QStringLiteral("1,000.5"), QStringLiteral("s"), QStringLiteral("1,000.5")},
    };
    auto w = makeWindow();
    for (const auto &c : cases) {
        QStringList cells(12);
        // Only the price cell is filled in each row.
        cells[ColPrice] = c.price;
        w->grid()->model()->addRow(cells);
    }
    QTemporaryDir dir;
    MessageCapture capture;
    for (const QString &name : {QStringLiteral("prices.xls"), QStringLiteral("prices.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        ASSERT_TRUE(w->exportSheet(path));
        // IndependentReaders reads each saved file back, and the rows of sheet ResultSheet arrive
        // as arrays of cells.
        const QJsonArray rows = sheetRows(dump(path), QStringLiteral("ResultSheet"));
        ASSERT_EQ(rows.size(), std::size(cases) + 1);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].price.toStdString());
            // ColPrice - 1 because the file starts at grid column 1. Element 0 of a cell is read
            // as its type, 1 as its value and 6 as its number format.
            const QJsonArray cell = rows[qsizetype(i + 1)].toArray()[ColPrice - 1].toArray();
            EXPECT_EQ(cell[0].toString(), cases[i].type);
            EXPECT_EQ(cell[1].toVariant(), cases[i].value);
            if (cases[i].type == QStringLiteral("n")) {
                EXPECT_EQ(cell[6].toString(), QStringLiteral("#,##0"));
            }
        }
    }
}

// The tick column keeps a hit's detail link without drawing it: a row with a link looks like one
// without, under the program's theme too (no white box, no "…").
TEST(PriceInvestWindow, TheTickColumnShowsItsBoxAloneNotTheLink)
{
    Theme::apply(Theme::kLavenderClassico);
    struct Restore {
        // Clears the theme's stylesheet when the test ends, pass or fail.
        ~Restore() { qApp->setStyleSheet(QString()); }
    } restore;
    auto w = makeWindow();
    addRows(*w, {{QStringLiteral("9788936433598")}, {QStringLiteral("9788936433599")}}, false);
    WorkListModel *m = w->grid()->model();
    QTableView *view = w->grid()->view();
    // No selection and no current cell, so both grabs show the cell in the same plain state.
    view->clearSelection();
    view->setCurrentIndex(QModelIndex());
    const auto tickCell = [&] {
        QCoreApplication::processEvents();
        // Grabs only the tick cell of the first book row, after pending paint events have run.
        return view->viewport()->grab(view->visualRect(m->index(0, 0))).toImage();
    };
    const QImage without = tickCell();
    m->setCell(1, 0, QStringLiteral("http://www.yes24.com/Product/Goods/1234567"));
    // Even with a white foreground set on the link, the cell must look exactly like the empty one.
    m->setCellForeground(1, 0, Qt::white);
    EXPECT_EQ(w->grid()->cell(1, 0), QStringLiteral("http://www.yes24.com/Product/Goods/1234567"));
    EXPECT_EQ(tickCell(), without);
}

TEST(PriceInvestWindow, HelpPanelShowsTheLayoutWithFiveExampleBooks)
{
    auto w = makeWindow();
    button(w.get(), "Button3")->click();
    FormatHelpPanel *help = w->formatHelp();
    EXPECT_FALSE(help->isHidden());
    QTableWidget *sample = help->sampleGrid();
    // Eleven columns: the grid's twelve less the tick column.
    ASSERT_EQ(sample->columnCount(), 11);
    EXPECT_EQ(sample->horizontalHeaderItem(10)->text(), QStringLiteral("검색결과"));
    ASSERT_EQ(sample->rowCount(), 5);
    const char *years[] = {"2007", "2014", "2009", "2009", "2010"};
    const char *quantities[] = {"2", "2", "1", "1", "3"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(sample->item(r, 0)->text(), QString::number(r + 1));
        // The ISBN cell may have no item at all.
        EXPECT_TRUE(!sample->item(r, 1) || sample->item(r, 1)->text().isEmpty());
        EXPECT_FALSE(sample->item(r, 3)->text().isEmpty());
        EXPECT_EQ(sample->item(r, 6)->text(), QString::fromLatin1(years[r]));
        EXPECT_EQ(sample->item(r, 7)->text(), QString::fromLatin1(quantities[r]));
    }
    EXPECT_EQ(
        help->notes(),
        (QStringList{QStringLiteral("타이틀 이름이 반드시 있어야 합니다. "
                                    "\"순번\",\"ISBN\",\"정가\",\"도서명\",\"저자\",\"출판사\",\"출판년도\",\"수량\" "),
                     QStringLiteral("제일 뒤의 판매상태, 상세보기,검색결과 항목은 빼셔도 됩니다.")}));
    // Button2 hides the panel; two clicks on Button3 show it and hide it again.
    button(w.get(), "Button2")->click();
    EXPECT_TRUE(help->isHidden());
    button(w.get(), "Button3")->click();
    button(w.get(), "Button3")->click();
    EXPECT_TRUE(help->isHidden());
}

} // namespace

namespace {

// The program's theme for one test, as the program applies it at start.
struct ShippedTheme {
    ShippedTheme() { Theme::apply(Theme::kLavenderClassico); }
    ~ShippedTheme() { qApp->setStyleSheet(QString()); }
};

QRect cellRect(TfrmPriceInvest &w, int row, int column)
{
    QTableView *view = w.grid()->view();
    // Grid row r is view row r - 1, since grid row 0 is the title row.
    return view->visualRect(view->model()->index(row - 1, column));
}

// Pixels of the running window in a cell that are near the colour.
int pixelsNear(TfrmPriceInvest &w, int row, int column, const QColor &colour)
{
    QTableView *view = w.grid()->view();
    // The grab has the screen's pixel ratio, so the cell rectangle is scaled by it before pixels
    // are read.
    const QImage image = view->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect cell = cellRect(w, row, column);
    int nearby = 0;
    for (int y = int(cell.top() * ratio); y <= int(cell.bottom() * ratio); ++y) {
        for (int x = int(cell.left() * ratio); x <= int(cell.right() * ratio); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Near means the red, green and blue differences sum to under 60. For example, (210,
            // 90, 20) against (200, 100, 0) differs by 10 + 10 + 20 = 40 and counts.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                60)
                ++nearby;
        }
    }
    return nearby;
}

// A hit's "VIEW" shows in orange in the running window, under the theme the program ships with;
// a row without a hit keeps the theme's own caption colour.
TEST(PriceInvestWindow, TheViewButtonOfAHitIsOrangeInTheThemedWindow)
{
    ShippedTheme theme;
    auto w = makeWindow();
    addRows(*w, {{"9788936433598"}, {"9791000000010"}});
    WorkListModel *m = w->grid()->model();
    // Row 1 is made to look like a hit: an orange, bold and italic VIEW caption.
    m->setCellForeground(1, ColView, Orange);
    m->setCellFont(1, ColView, true, true);
    QApplication::processEvents();
    // Row 1 needs more than ten orange pixels, and row 2 none.
    EXPECT_GT(pixelsNear(*w, 1, ColView, Orange), 10);
    EXPECT_EQ(pixelsNear(*w, 2, ColView, Orange), 0);
}

// The window's buttons leave the keyboard where the operator had it: in the list.
TEST(PriceInvestWindow, ButtonsLeaveTheKeyboardInTheList)
{
    MessageCapture capture;
    auto w = makeWindow();
    w->activateWindow();
    // The window must be active for the focus checks to mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    addRows(*w, {{"9788936433598"}}, false);
    QTableView *view = w->grid()->view();
    for (const char *name :
         {"btnFileOpen", "Button3", "Button2", "btnStart", "btnExcelSave", "btnClear", "Button3", "Button3"}) {
        SCOPED_TRACE(name);
        // btnClear empties the list, so a book row is added back when only the title row remains.
        if (w->grid()->rowCount() < 2)
            addRows(*w, {{"9788936433598"}}, false);
        // Clicking the title cell puts the keyboard in the grid before each button is clicked.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(*w, 1, ColTitle).center());
        ASSERT_EQ(QApplication::focusWidget(), view);
        QTest::mouseClick(button(w.get(), name), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), view);
    }
}

// The header's check box ticks every row and selects nothing: a selected column 0 would show the
// hidden detail links.
TEST(PriceInvestWindow, TheHeaderBoxTicksEveryRowAndSelectsNothing)
{
    auto w = makeWindow();
    addRows(*w, {{"9788936433598"}, {"9791000000010"}}, false);
    w->grid()->setCell(1, ColLink, QStringLiteral("https://example.org/detail/1"));
    auto *header = qobject_cast<CheckHeader *>(w->grid()->view()->horizontalHeader());
    ASSERT_TRUE(header);
    // Section 0's rectangle in viewport coordinates; checkBoxRect finds the box inside it.
    const QRect section(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect(section).center());
    EXPECT_EQ(w->grid()->model()->checkedCount(), 2);
    EXPECT_TRUE(w->grid()->view()->selectionModel()->selectedIndexes().isEmpty());
    // A second click unticks every row.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect(section).center());
    EXPECT_EQ(w->grid()->model()->checkedCount(), 0);
}

// Writes docs/price-survey-window.png: a surveyed list with prices in blue and statuses in red,
// under the program's theme.
// Runs only when QUENDA_SCREENSHOT names the file (best under xvfb-run, with the Nanum fonts).
TEST(PriceInvestWindow, Screenshot)
{
    const QString target = qEnvironmentVariable("QUENDA_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "QUENDA_SCREENSHOT is not set";
    ShippedTheme theme;
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    BookstoreSettings settings(store);
    auto w = makeWindow();
    w->resize(1280, 560);
    // Some rows carry only an ISBN, others only a title, author and publisher.
    const QList<QStringList> books = {
        {"9788936433598"}, {"", "채식주의자", "한강", "창비"},
        {"9791000000010"}, {"9790000000000"},
        {"9788954601234"}, {"9791000000001"},
        {"9788901234567"}, {"", "없는책", "누구", "어디"},
        {"9788937460449"},
    };
    // Titles by row; an empty entry leaves that row's title as addRows set it.
    const char *titles[] = {"소년이 온다",   "", "칼의 노래",      "어떤 책", "미생 1", "도가니",
                            "엄마를 부탁해", "", "정의란 무엇인가"};
    addRows(*w, books);
    for (int row = 1; row < w->grid()->rowCount(); ++row) {
        // Column 1 is numbered 1 to 9.
        w->grid()->setCell(row, 1, QString::number(row));
        if (*titles[row - 1])
            w->grid()->setCell(row, ColTitle, QString::fromUtf8(titles[row - 1]));
    }
    // Row 9 stays unticked, so it is not surveyed.
    w->grid()->setChecked(9, false);
    w->btnStartClick();
    ASSERT_TRUE(spinUntil([&] { return w->state() == TfrmPriceInvest::State::Idle; }, kLimitMs));
    // A short wait so the last writes are painted before the grab.
    spinFor(200);
    ASSERT_TRUE(w->grab().save(target));
}

} // namespace
