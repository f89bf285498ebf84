/*
 * Drives the slip window through its own widgets, as an operator would, and checks the PDF slips
 * it writes. The fixture points the PDF folder setting at a temporary directory, so each slip that
 * prints leaves one PDF there, and it restores the settings afterwards. MessageCapture records
 * message texts and answers file dialogs from a queue. Tests tick fields in the print order list
 * and either load the example workbook or set rows directly. They then type a key and Return into
 * the search box or into whatever holds the focus, and read words and bar marks back from each
 * PDF. Refused scans are expected on the status line, not in message boxes.
 */
#include "slips/ganjiprintwindow.h"

#include "shell/ui/messages.h"
#include "shell/core/settings.h"
#include "shell/ui/theme.h"
#include "worklists/printorderlist.h"
#include "slips/core/slipcolumns.h"
#include "slips/core/sliplayout.h"
#include "slips/core/tests/slipwords.h"
#include "testsupport/controlclicks.h"
#include "testsupport/qtprinters.h"
#include "worklists/busypanel.h"
#include "worklists/formathelppanel.h"
#include "worklists/worklistgrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QString ExampleList = QStringLiteral(QUENDA_SOURCE_DIR "/examples/slip_delivery.xlsx");
const QString NoFieldText = QStringLiteral("출력항목중 최소 1개 이상 선택해야 합니다.");
const QString EmptyListText = QStringLiteral("검색할 목록이 없습니다. 확인바랍니다.");

class GanjiPrintTest : public ::testing::Test
{
protected:
    // The window is shown and made active first, because the focus checks and the scans into
    // QApplication::focusWidget follow the active window.
    void SetUp() override
    {
        ASSERT_TRUE(pdfDir.isValid());
        // A copy of the program-wide settings is kept and put back in TearDown, so a PDF folder
        // changed here or in a test does not reach later tests.
        saved = Settings::instance();
        Settings settings = saved;
        settings.set(Settings::Key::PdfFolder, pdfDir.path());
        Settings::setInstance(settings);
        window.resize(1100, 700);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { Settings::setInstance(saved); }

    void importExample()
    {
        // The queued path answers the next file dialog. Queuing an empty string instead plays a
        // cancelled dialog.
        capture.fileAnswers << ExampleList;
        QTest::mouseClick(window.fileOpenButton(), Qt::LeftButton);
    }
    void tick(const QStringList &items)
    {
        // This only ticks items and leaves their order alone, so tickedItems follows the list's
        // order, not the order of this argument.
        for (const QString &item : items)
            window.printOrder()->setTicked(item, true);
    }
    void scan(const QString &text)
    {
        // Types straight into the search box whatever has the focus, unlike scanIntoTheFocus.
        QTest::keyClicks(window.searchBox(), text);
        QTest::keyClick(window.searchBox(), Qt::Key_Return);
    }
    QStringList pdfs() const
    {
        const QDir dir(pdfDir.path());
        QStringList out;
        // Tests compare this count before and after a scan to tell that exactly one more slip was
        // written.
        for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            out << dir.filePath(name);
        return out;
    }
    // Sets the list's rows directly, for cases that need no workbook.
    void setRows(const QList<QStringList> &rows)
    {
        window.grid()->model()->clearRows();
        window.grid()->model()->appendRows(rows);
    }
    // What the scanner does: each key goes to whatever has the keyboard at that moment, through
    // the event loop (work the window has posted runs first).
    static QWidget *keyboard() { return QApplication::focusWidget(); }
    void scanIntoTheFocus(const QString &text)
    {
        // Events are processed before each key, so a focus change the window has posted lands
        // first, as it would between a real scanner's keys. With no focus widget, the key goes to
        // the window itself.
        const auto target = [this] {
            QCoreApplication::processEvents();
            return keyboard() ? keyboard() : static_cast<QWidget *>(&window);
        };
        // toLatin1 limits this helper to the ASCII keys the scans use.
        for (const QChar c : text)
            QTest::keyClick(target(), c.toLatin1());
        QTest::keyClick(target(), Qt::Key_Return);
    }
    QList<QStringList> listRows() const
    {
        QList<QStringList> rows;
        // Row 0 of the grid is the header row of field titles, so data rows start at 1.
        for (int r = 1; r < window.grid()->rowCount(); ++r)
            rows << window.grid()->model()->rowCells(r);
        return rows;
    }
    QRect cellRect(int row, int column) const
    {
        QTableView *view = window.grid()->view();
        // Grid rows count the header as row 0, while the view's rows start at the first data row;
        // hence row - 1.
        return view->visualRect(view->model()->index(row - 1, column));
    }
    QLabel *statusLine() const { return window.findChild<QLabel *>(QStringLiteral("statusLine")); }
    // An empty string stands for a hidden status line as well as for an empty one.
    QString status() const { return statusLine() && statusLine()->isVisible() ? statusLine()->text() : QString(); }
    void expectReadyForTheNextScan()
    {
        EXPECT_TRUE(window.searchBox()->text().isEmpty());
        EXPECT_TRUE(window.searchBox()->hasFocus());
        EXPECT_FALSE(window.busyPanel()->isVisible());
        // After a print, the busy panel carries a caption other than the one the window starts
        // with, which ControlsAsTheOperatorFindsThem checks.
        EXPECT_EQ(window.busyPanel()->caption(), QStringLiteral("처리중입니다중..."));
    }

    QTemporaryDir pdfDir;
    Settings saved;
    MessageCapture capture;
    // Declared last, the window is destroyed first: before the captured messages, the saved
    // settings and the temporary folder.
    TfrmGanjiPrint window;
};

} // namespace

TEST_F(GanjiPrintTest, ControlsAsTheOperatorFindsThem)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("간지출력"));
    EXPECT_EQ(window.fileOpenButton()->text(), QStringLiteral("파일 Open"));
    EXPECT_EQ(window.formatButton()->text(), QStringLiteral("엑셀파일형식?"));
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("총 0 건")) << "no lone 건 before a list is loaded";
    EXPECT_TRUE(window.countLabel()->alignment() & Qt::AlignRight);
    EXPECT_EQ(window.clearButton()->text(), QStringLiteral("Clear"));
    EXPECT_TRUE(window.clearButton()->font().bold());
    EXPECT_EQ(window.closeButton()->text(), QStringLiteral("창닫기"));
    QStringList keys;
    for (int i = 0; i < window.searchKey()->count(); ++i)
        keys << window.searchKey()->itemText(i);
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("간지번호"),
                           QStringLiteral("재고번호")}));
    EXPECT_EQ(window.searchKey()->currentText(), QStringLiteral("ISBN"));
    EXPECT_TRUE(window.searchBox()->hasFocus());
    EXPECT_TRUE(window.searchBox()->text().isEmpty());

    const QStringList items = SlipColumns::titles();
    EXPECT_EQ(window.printOrder()->items(), items);
    EXPECT_TRUE(window.printOrder()->tickedItems().isEmpty());
    EXPECT_EQ(window.checkList()->objectName(), QStringLiteral("CheckListBox1"));

    WorkListGrid *grid = window.grid();
    // A new window holds only the header row.
    EXPECT_EQ(grid->rowCount(), 1);
    // Widths in pixels and centring, one per column in title order; only columns 0 and 3 are
    // centred.
    const QList<int> widths = {76, 133, 201, 111, 107, 92, 94};
    const QList<bool> centred = {true, false, false, true, false, false, false};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(grid->cell(0, c), items[c]);
        EXPECT_EQ(grid->columnWidth(c), widths[c]);
    }
    // A row of seven "x" cells gives the model a row whose alignment role can be read.
    grid->model()->addRow(QStringList(7, QStringLiteral("x")));
    for (int c = 0; c < 7; ++c) {
        const int alignment = grid->model()->data(grid->model()->index(0, c), Qt::TextAlignmentRole).toInt();
        EXPECT_EQ(bool(alignment & Qt::AlignHCenter), centred[c]) << "column " << c;
    }
    EXPECT_FALSE(window.busyPanel()->isVisible());
    // This is the caption before any print; expectReadyForTheNextScan checks the caption after
    // one.
    EXPECT_EQ(window.busyPanel()->caption(), QStringLiteral("처리중입니다..."));
    EXPECT_EQ(window.busyPanel()->objectName(), QStringLiteral("Panel3"));
}

TEST_F(GanjiPrintTest, FormatHelpPanelShowsTheSlipListLayout)
{
    FormatHelpPanel *help = window.formatHelp();
    EXPECT_FALSE(help->isVisible());
    QTest::mouseClick(window.formatButton(), Qt::LeftButton);
    ASSERT_TRUE(help->isVisible());
    const QTableWidget *sample = help->sampleGrid();
    ASSERT_EQ(sample->columnCount(), 7);
    ASSERT_EQ(sample->rowCount(), 5);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(sample->horizontalHeaderItem(c)->text(), SlipColumns::titles()[c]);
    const auto text = [sample](int r, int c) { return sample->item(r, c) ? sample->item(r, c)->text() : QString(); };
    // Sample row 4, the fifth, matches row 5 of the example workbook that ScanPrintsTheExampleSlip
    // checks.
    EXPECT_EQ(text(4, 0), QStringLiteral("5"));
    EXPECT_EQ(text(4, 1), QStringLiteral("9788972923107"));
    EXPECT_EQ(text(4, 2), QStringLiteral("경제개혁이 나라를 살린다"));
    EXPECT_EQ(text(4, 3), QStringLiteral("1245634"));
    EXPECT_EQ(text(1, 2), QStringLiteral("수도원에 간 CEO"));
    EXPECT_EQ(text(0, 4), QStringLiteral("oo서점"));
    EXPECT_TRUE(text(0, 5).isEmpty());
    EXPECT_EQ(
        help->notes(),
        (QStringList{QStringLiteral("타이틀 이름이 반드시 있어야 합니다. \"간지번호\",\"ISBN\",\"도서명\",\"재고번호\","
                                    "\"주문처\",\"기타1\",\"기타2\" "),
                     QStringLiteral("기타1,기타2 는 임의의 데이타를 입력하시면 됩니다.")}));
    EXPECT_EQ(FormatHelpPanel::closingText(), QStringLiteral("항목의 순서는 반드시 동일하게 맞춰주십시오."));
    QTest::mouseClick(help->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());
    // Button1Click toggles the panel: it shows it when hidden and hides it when shown.
    window.Button1Click();
    EXPECT_TRUE(help->isVisible());
    window.Button1Click();
    EXPECT_FALSE(help->isVisible());
}

TEST_F(GanjiPrintTest, ScanPrintsTheExampleSlip)
{
    importExample();
    ASSERT_TRUE(capture.texts.isEmpty()) << capture.texts.join(u'\n').toStdString();
    // 18 grid rows are the header plus the 17 data rows that the count label reports.
    ASSERT_EQ(window.grid()->rowCount(), 18);
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("총 17 건"));
    EXPECT_EQ(
        window.grid()->model()->rowCells(5),
        (QStringList{QStringLiteral("5"), QStringLiteral("9788972923107"), QStringLiteral("경제개혁이 나라를 살린다"),
                     QStringLiteral("1245634"), QStringLiteral("oo서점"), QString(), QString()}));

    // Tick 간지번호, 도서명 and ISBN, then move 도서명 above ISBN.
    tick({QStringLiteral("간지번호"), QStringLiteral("도서명"), QStringLiteral("ISBN")});
    // 도서명 starts below ISBN in title order, so one step up puts it between 간지번호 and ISBN.
    window.printOrder()->select(QStringLiteral("도서명"));
    QTest::mouseClick(window.printOrder()->upButton(), Qt::LeftButton);
    EXPECT_EQ(window.printOrder()->tickedItems(),
              (QStringList{QStringLiteral("간지번호"), QStringLiteral("도서명"), QStringLiteral("ISBN")}));
    window.searchBox()->setFocus();

    scan(QStringLiteral("9788972923107"));
    EXPECT_TRUE(capture.texts.isEmpty()) << capture.texts.join(u'\n').toStdString();
    expectReadyForTheNextScan();
    const QStringList files = pdfs();
    ASSERT_EQ(files.size(), 1);

    int pages = 0;
    const QList<PdfWord> words = wordsOf(files.first(), &pages);
    EXPECT_EQ(pages, 1);
    const QList<PdfWord> number = named(words, QStringLiteral("5"));
    const QList<PdfWord> title = wordsOnLineOf(words, QStringLiteral("경제개혁이"));
    const QList<PdfWord> isbn = named(words, QStringLiteral("9788972923107"));
    ASSERT_EQ(number.size(), 1);
    ASSERT_FALSE(title.isEmpty());
    ASSERT_EQ(isbn.size(), 1);
    EXPECT_EQ(joined(title), QStringLiteral("경제개혁이나라를"));
    // The slip number is drawn more than 1.7 times as tall as the ISBN. The lines follow the
    // ticked order from top to bottom: number, then title, then ISBN.
    EXPECT_GT(number[0].box.height(), 1.7 * isbn[0].box.height());
    EXPECT_GT(number[0].box.left(), title[0].box.left() + 2.0); // x 100 against x 20
    EXPECT_LT(number[0].box.bottom(), title[0].box.top() + 0.5);
    EXPECT_LT(title[0].box.bottom(), isbn[0].box.top() + 0.5);
    // Three of seven fields are ticked, so there are four placeholder bars, one per unticked
    // field, all right of x 190. Every slip has seven other bars, as
    // TickedFieldsDecideLinesAndMarks also shows for 1 and 7 ticked fields.
    EXPECT_EQ(bars(words, true).size(), 4);
    EXPECT_EQ(bars(words, false).size(), 7);
    for (const PdfWord &w : bars(words, true))
        EXPECT_GT(w.box.left(), 190.0);
}

TEST_F(GanjiPrintTest, TickedFieldsDecideLinesAndMarks)
{
    setRows({{QStringLiteral("7"), QStringLiteral("9788901095714"), QStringLiteral("로쟈의 인문학 서재"),
              QStringLiteral("124512"), QStringLiteral("oo서점"), QStringLiteral("가"), QStringLiteral("나")}});
    // With 간지번호 as the search key, the scan "7" finds the single row.
    window.searchKey()->setCurrentText(QStringLiteral("간지번호"));
    struct Case {
        QStringList ticked;
        qsizetype placeholders;
        bool numberLast;
    };
    const QStringList all = SlipColumns::titles();
    // Each case gives the ticked items in order, the placeholder bars expected and whether the
    // slip number comes last. The placeholders are seven fields minus the ticked ones: 1 ticked
    // gives 6 and all 7 give 0. The third case moves 간지번호 to the end of all seven.
    const Case cases[] = {
        {{QStringLiteral("ISBN")}, 6, false},
        {all, 0, false},
        {all.mid(1) << all.first(), 0, true},
    };
    for (const Case &c : cases) {
        // Put the items in the case's order by moving each one to the bottom, ticked or not.
        for (const QString &item : all)
            window.printOrder()->setTicked(item, c.ticked.contains(item));
        // Seven moves down is more than the six a list of seven can need, so each item lands at
        // the bottom. After the loop, the ticked items sit at the end in the case's order.
        for (const QString &item : c.ticked) {
            window.printOrder()->select(item);
            for (int k = 0; k < 7; ++k)
                window.SpinButton1DownClick();
        }
        EXPECT_EQ(window.printOrder()->tickedItems(), c.ticked);
        // Counting files before and after the scan makes each case check only the PDF that its own
        // scan wrote.
        const qsizetype before = pdfs().size();
        scan(QStringLiteral("7"));
        ASSERT_EQ(pdfs().size(), before + 1);
        const QList<PdfWord> words = wordsOf(pdfs().last());
        EXPECT_EQ(bars(words, true).size(), c.placeholders);
        EXPECT_EQ(bars(words, false).size(), 7);
        if (c.numberLast) {
            const QList<PdfWord> number = named(words, QStringLiteral("7"));
            const QList<PdfWord> isbn = named(words, QStringLiteral("9788901095714"));
            ASSERT_EQ(number.size(), 1);
            ASSERT_EQ(isbn.size(), 1);
            // With 간지번호 ticked last, the number is printed below the ISBN yet is still drawn
            // larger.
            EXPECT_GT(number[0].box.top(), isbn[0].box.bottom());
            EXPECT_GT(number[0].box.height(), 1.7 * isbn[0].box.height());
        }
    }
    EXPECT_TRUE(capture.texts.isEmpty());
}

TEST_F(GanjiPrintTest, EnterChecksFieldsFirstThenTheList)
{
    // With no field ticked and no list, the field message is the one shown: fields are checked
    // before the list.
    scan(QStringLiteral("1"));
    EXPECT_EQ(status(), NoFieldText); // also with an empty list
    tick({QStringLiteral("ISBN")});
    window.searchBox()->clear();
    scan(QStringLiteral("1"));
    EXPECT_EQ(status(), EmptyListText);

    importExample();
    // With a list loaded, taking the only tick off brings the field message back.
    window.printOrder()->setTicked(QStringLiteral("ISBN"), false);
    window.searchBox()->clear();
    scan(QStringLiteral("9788972923107"));
    EXPECT_EQ(status(), NoFieldText);

    // Clear keeps the header row and the count label's text; Enter then finds no list.
    window.printOrder()->setTicked(QStringLiteral("ISBN"), true);
    QTest::mouseClick(window.clearButton(), Qt::LeftButton);
    EXPECT_EQ(window.grid()->rowCount(), 1);
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("총 17 건"));
    window.searchBox()->clear();
    scan(QStringLiteral("9788972923107"));
    EXPECT_EQ(status(), EmptyListText);
    // None of the refused scans in this test wrote a PDF.
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_TRUE(capture.texts.isEmpty()) << "no message box";
}

TEST_F(GanjiPrintTest, SearchMatchesTheTrimmedTextExactly)
{
    // Rows count from 1, as grid rows do. The fifth and sixth rows leave their earlier cells
    // empty, and the sixth holds only a 재고번호.
    setRows({
        {QStringLiteral("10"), QStringLiteral("abc"), QStringLiteral("가")},
        {QStringLiteral(" 1"), QStringLiteral("ABC"), QStringLiteral("나")},
        {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("다")},
        {QStringLiteral("1"), QStringLiteral("y"), QStringLiteral("라")},
        {QString(), QStringLiteral("9788972923107"), QStringLiteral("마")},
        {QString(), QString(), QString(), QStringLiteral("1245634")},
    });
    struct Case {
        QString key;
        QString typed;
        int row;
    };
    // The typed text is trimmed of spaces, tabs, CR and newline, then compared whole and case by
    // case with cells that are not trimmed. For example, "1" passes over "10" in row 1 and " 1" in
    // row 2, and finds row 3, the first exact match, ahead of row 4. "01" finds nothing.
    const Case cases[] = {
        {QStringLiteral("간지번호"), QStringLiteral("1"), 3},
        {QStringLiteral("간지번호"), QStringLiteral("  1 \t\r"), 3},
        {QStringLiteral("간지번호"), QStringLiteral("10"), 1},
        {QStringLiteral("간지번호"), QStringLiteral(" 1"), 3}, // the cell " 1" is never matched
        {QStringLiteral("간지번호"), QStringLiteral("01"), -1},
        {QStringLiteral("ISBN"), QStringLiteral("ABC"), 2},
        {QStringLiteral("ISBN"), QStringLiteral("abc"), 1},
        {QStringLiteral("ISBN"), QStringLiteral("Abc"), -1},
        {QStringLiteral("ISBN"), QStringLiteral("9788972923107\n"), 5},
        {QStringLiteral("도서명"), QStringLiteral("라"), 4},
        {QStringLiteral("재고번호"), QStringLiteral("1245634"), 6},
    };
    for (const Case &c : cases) {
        // findRow reads the key from the combo box on each call, so setting its text is enough to
        // switch columns.
        window.searchKey()->setCurrentText(c.key);
        EXPECT_EQ(window.findRow(c.typed), c.row) << c.key.toStdString() << " \"" << c.typed.toStdString() << '"';
    }
}

TEST_F(GanjiPrintTest, DuplicateKeysPrintTheFirstRowEveryTime)
{
    setRows({{QStringLiteral("1"), QStringLiteral("978"), QStringLiteral("첫째")},
             {QStringLiteral("2"), QStringLiteral("978"), QStringLiteral("둘째")}});
    tick({QStringLiteral("도서명")});
    // Three scans of the padded key each print, and each prints the first row; a row that has
    // printed is not passed over the next time.
    for (int k = 0; k < 3; ++k)
        scan(QStringLiteral(" 978 "));
    const QStringList files = pdfs();
    ASSERT_EQ(files.size(), 3);
    for (const QString &file : files) {
        const QList<PdfWord> words = wordsOf(file);
        EXPECT_EQ(named(words, QStringLiteral("첫째")).size(), 1);
        EXPECT_TRUE(named(words, QStringLiteral("둘째")).isEmpty());
    }
    EXPECT_EQ(window.grid()->model()->cellStyle(1, 0).isDefault(), true); // rows are never marked
}

TEST_F(GanjiPrintTest, NoMatchLeavesTheTextAndSaysNothing)
{
    importExample();
    tick({QStringLiteral("ISBN")});
    // No row holds this ISBN, so the scan gives no PDF and no message, and the text stays in the
    // box.
    scan(QStringLiteral("9780000000000"));
    EXPECT_TRUE(capture.texts.isEmpty());
    EXPECT_EQ(window.searchBox()->text(), QStringLiteral("9780000000000"));
    EXPECT_TRUE(pdfs().isEmpty());
    // Other keys are the box's own.
    window.Edit1KeyDown(Qt::Key_Tab);
    EXPECT_TRUE(pdfs().isEmpty());
}

TEST_F(GanjiPrintTest, MovingItemsKeepsTheirTicks)
{
    PrintOrderList *order = window.printOrder();
    const QStringList start = SlipColumns::titles();
    tick({QStringLiteral("간지번호"), QStringLiteral("기타2")});

    // Up on the first item, down on the last item, and down with nothing selected each leave the
    // order as it was.
    order->select(QStringLiteral("간지번호"));
    window.SpinButton1UpClick();
    EXPECT_EQ(order->items(), start);
    order->select(QStringLiteral("기타2"));
    window.SpinButton1DownClick();
    EXPECT_EQ(order->items(), start);
    order->select(QString());
    window.SpinButton1DownClick();
    EXPECT_EQ(order->items(), start);

    order->select(QStringLiteral("기타2"));
    // Six steps take 기타2 from the bottom of seven to the top. It stays selected and ticked, and
    // tickedItems follows the new order.
    for (int k = 0; k < 6; ++k)
        window.SpinButton1UpClick();
    EXPECT_EQ(order->items().first(), QStringLiteral("기타2"));
    EXPECT_EQ(order->list()->currentItem()->text(), QStringLiteral("기타2"));
    EXPECT_EQ(order->tickedItems(), (QStringList{QStringLiteral("기타2"), QStringLiteral("간지번호")}));
    const int no = SlipLayout::NoField;
    // fieldSlots gives each ticked item's column index in list order, padded with NoField to seven
    // slots. 기타2 is column 6 and 간지번호 is column 0.
    EXPECT_EQ(window.fieldSlots(), (QList<int>{6, 0, no, no, no, no, no}));

    order->select(QStringLiteral("ISBN"));
    // ISBN is third here, so one step down swaps it with 도서명 and leaves the ticks alone.
    window.SpinButton1DownClick();
    EXPECT_EQ(order->items(),
              (QStringList{QStringLiteral("기타2"), QStringLiteral("간지번호"), QStringLiteral("도서명"),
                           QStringLiteral("ISBN"), QStringLiteral("재고번호"), QStringLiteral("주문처"),
                           QStringLiteral("기타1")}));
    EXPECT_EQ(order->tickedItems(), (QStringList{QStringLiteral("기타2"), QStringLiteral("간지번호")}));
}

TEST_F(GanjiPrintTest, ClicksOnTheFieldListLeaveTheFocusInTheSearchBox)
{
    QListWidget *list = window.checkList();
    QListWidgetItem *isbn = list->item(1);
    // Item 1 is ISBN in the starting title order; one step up moves it to the top.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(isbn).center());
    EXPECT_TRUE(isbn->isSelected());
    QTest::mouseClick(window.printOrder()->upButton(), Qt::LeftButton);
    EXPECT_EQ(window.printOrder()->items().first(), QStringLiteral("ISBN"));
    // Clear is clicked last, and the search box must hold the focus after it.
    QTest::mouseClick(window.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(window.searchBox()->hasFocus());
}

TEST_F(GanjiPrintTest, ImportAppendsAfterTheLastRow)
{
    importExample();
    importExample();
    // The 35 rows are the header, 17 from the first import and 17 from the second. Grid row 18 is
    // the first row of the second import.
    EXPECT_EQ(window.grid()->rowCount(), 35);
    EXPECT_EQ(window.grid()->cell(18, 0), QStringLiteral("1"));
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("총 34 건")) << "the rows the list holds";
    // The busy panel showed its caption of the time and is hidden again.
    EXPECT_FALSE(window.busyPanel()->isVisible());
    capture.fileAnswers << QString(); // a cancelled dialog changes nothing
    QTest::mouseClick(window.fileOpenButton(), Qt::LeftButton);
    EXPECT_EQ(window.grid()->rowCount(), 35);
}

TEST_F(GanjiPrintTest, APrintingFailureIsReportedAndTheBoxIsReadyAgain)
{
    // A plain file where the PDF folder should be makes the folder impossible to create, so the
    // print fails.
    QFile blocker(pdfDir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Settings settings = Settings::instance();
    settings.set(Settings::Key::PdfFolder, blocker.fileName());
    Settings::setInstance(settings);
    setRows({{QStringLiteral("1"), QStringLiteral("978")}});
    tick({QStringLiteral("ISBN")});
    scan(QStringLiteral("978"));
    EXPECT_TRUE(status().startsWith(QStringLiteral("PDF 저장 폴더를 만들 수 없습니다"))) << status().toStdString();
    EXPECT_TRUE(capture.texts.isEmpty()) << "no message box";
    expectReadyForTheNextScan();
    // The failed print leaves the single data row as it was.
    EXPECT_EQ(window.grid()->rowCount(), 2);
}

namespace {

// After each of the operator's steps below, the next scan lands in the search box and prints the
// book's slip; the list keeps every cell as it was.
TEST_F(GanjiPrintTest, AfterEveryStepTheNextScanPrintsAndLeavesTheListAlone)
{
    importExample();
    tick({QStringLiteral("간지번호"), QStringLiteral("ISBN")});
    QTableView *view = window.grid()->view();
    // Each step is a named action. SCOPED_TRACE adds the name to any failure inside the loop.
    const struct {
        const char *step;
        std::function<void()> act;
    } steps[] = {
        {"the format help closed by its 닫기",
         [&] {
             QTest::mouseClick(window.formatButton(), Qt::LeftButton);
             QTest::mouseClick(window.formatHelp()->closeButton(), Qt::LeftButton);
         }},
        {"the format help shown and hidden by its button",
         [&] {
             QTest::mouseClick(window.formatButton(), Qt::LeftButton);
             QTest::mouseClick(window.formatButton(), Qt::LeftButton);
         }},
        {"a click on a cell of the list",
         [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(3, 2).center()); }},
        {"a cell edited by double-click and ended by Return",
         [&] {
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(3, 6).center());
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellRect(3, 6).center());
             // keyboard() is the focus widget, so the typing goes into the cell editor that the
             // double-click opened.
             EXPECT_NE(keyboard(), view) << "an editor is open";
             QTest::keyClicks(keyboard(), QStringLiteral("memo"));
             QTest::keyClick(keyboard(), Qt::Key_Return);
         }},
        {"a cell edited by F2 and left by Escape",
         [&] {
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(2, 5).center());
             QTest::keyClick(keyboard(), Qt::Key_F2);
             EXPECT_NE(keyboard(), view) << "F2 opened an editor";
             QTest::keyClick(keyboard(), Qt::Key_Escape);
         }},
        {"a field chosen and moved up",
         [&] {
             QListWidget *list = window.checkList();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
             QTest::mouseClick(window.printOrder()->upButton(), Qt::LeftButton);
         }},
        {"a second list imported", [&] { importExample(); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        window.searchBox()->setFocus(); // where every step starts, whatever the one before did
        step.act();
        QCoreApplication::processEvents(); // an edit ended by Return is written when the loop runs
        const int printed = int(pdfs().size());
        const QList<QStringList> before = listRows();
        // The scan goes to whatever has the focus after the step. It must reach the search box,
        // print one slip and leave every cell of the list unchanged.
        scanIntoTheFocus(QStringLiteral("9788972923107"));
        EXPECT_EQ(keyboard(), window.searchBox());
        EXPECT_EQ(pdfs().size(), printed + 1) << "the scan printed its slip";
        EXPECT_TRUE(window.searchBox()->text().isEmpty());
        EXPECT_EQ(listRows(), before) << "no cell took the scan";
        EXPECT_TRUE(capture.texts.isEmpty()) << capture.texts.join(u'\n').toStdString();
    }
    EXPECT_EQ(window.grid()->cell(3, 6), QStringLiteral("memo")) << "the list stays editable";
}

// Whatever a scan left in the box (a key no row holds, a scan refused for want of a ticked field),
// the next scan replaces it after any control of the window has been used: it is never glued to
// the text before.
TEST_F(GanjiPrintTest, AfterEveryControlTheNextScanReplacesWhatTheBoxHeld)
{
    // In the main window's work area, as the operator has it.
    QMdiArea area;
    area.resize(1200, 760);
    QMdiSubWindow *frame = area.addSubWindow(&window, Qt::FramelessWindowHint);
    // Declared after area, Release runs first and takes the window out of the area. This keeps the
    // area from deleting the fixture's window, which the fixture destroys itself.
    struct Release {
        TfrmGanjiPrint *w;
        ~Release() { w->setParent(nullptr); }
    } release{&window};
    area.show();
    frame->showMaximized();
    area.setActiveSubWindow(frame);
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    QCoreApplication::processEvents();
    importExample();
    QListWidget *fields = window.checkList();
    const struct {
        const char *step;
        std::function<void()> act;
    } steps[] = {
        {"a field ticked by its box", [&] { clickTickBox(fields, 3); }},
        {"a field's tick taken off by its box", [&] { clickTickBox(fields, 3); }},
        {"a field chosen by its text",
         [&] { QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(2)).center()); }},
        {"▲", [&] { QTest::mouseClick(window.printOrder()->upButton(), Qt::LeftButton); }},
        {"▼", [&] { QTest::mouseClick(window.printOrder()->downButton(), Qt::LeftButton); }},
        {"the search key ISBN picked again", [&] { ASSERT_TRUE(pickComboItem(window.searchKey(), 0)); }},
        {"엑셀파일형식? and 닫기",
         [&] {
             QTest::mouseClick(window.formatButton(), Qt::LeftButton);
             QTest::mouseClick(window.formatHelp()->closeButton(), Qt::LeftButton);
         }},
        {"파일 Open, the dialog cancelled",
         [&] {
             capture.fileAnswers << QString();
             QTest::mouseClick(window.fileOpenButton(), Qt::LeftButton);
         }},
        {"Clear, and the list loaded again",
         [&] {
             QTest::mouseClick(window.clearButton(), Qt::LeftButton);
             importExample();
         }},
        {"a click on a cell of the list",
         [&] {
             QTableView *view = window.grid()->view();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(2, 1).center());
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        // Ticking ISBN before each scan gets the unknown key as far as the search, whatever a step
        // did to the ticks. So "56" is refused for want of a row and stays in the box.
        window.printOrder()->setTicked(QStringLiteral("ISBN"), true);
        scanIntoTheFocus(QStringLiteral("56")); // no row holds it: it stays in the box
        ASSERT_EQ(window.searchBox()->text(), QStringLiteral("56"));
        step.act();
        window.printOrder()->setTicked(QStringLiteral("ISBN"), true);
        const int printed = int(pdfs().size());
        // The known key must replace "56", not follow it; "56" with the ISBN appended would match
        // no row and print nothing.
        scanIntoTheFocus(QStringLiteral("9788972923107"));
        EXPECT_EQ(keyboard(), window.searchBox());
        EXPECT_EQ(pdfs().size(), printed + 1) << "the box held " << window.searchBox()->text().toStdString();
        EXPECT_TRUE(window.searchBox()->text().isEmpty());
    }

    // A scan refused for want of a ticked field, then a field ticked by its box: the next scan prints.
    for (int i = 0; i < fields->count(); ++i)
        fields->item(i)->setCheckState(Qt::Unchecked);
    scanIntoTheFocus(QStringLiteral("5"));
    EXPECT_EQ(status(), NoFieldText);
    clickTickBox(fields, 1);
    ASSERT_EQ(window.printOrder()->tickedCount(), 1);
    const int printed = int(pdfs().size());
    scanIntoTheFocus(QStringLiteral("9788972923107"));
    EXPECT_EQ(pdfs().size(), printed + 1) << "the box held " << window.searchBox()->text().toStdString();
}

// The status line's place is kept while it is empty: the list stays where it is when a message
// comes and when the next scan takes it away.
TEST_F(GanjiPrintTest, TheListStaysInPlaceWhenTheStatusLineComesAndGoes)
{
    importExample();
    // Events are processed first, so the layout reflects a status line that has just been shown or
    // hidden.
    const auto listTop = [this] {
        QCoreApplication::processEvents();
        return window.grid()->mapTo(&window, QPoint(0, 0));
    };
    const QPoint before = listTop();
    scanIntoTheFocus(QStringLiteral("9788972923107")); // no field ticked: a message
    ASSERT_FALSE(status().isEmpty());
    EXPECT_EQ(listTop(), before);
    EXPECT_GE(statusLine()->height(), statusLine()->sizeHint().height()) << "the message is not cut";
    tick({QStringLiteral("ISBN")});
    scanIntoTheFocus(QStringLiteral("9788972923107"));
    ASSERT_TRUE(status().isEmpty());
    EXPECT_EQ(listTop(), before);
}

// A search key chosen from the list of keys: the next scan is searched with it.
TEST_F(GanjiPrintTest, AChosenSearchKeyTakesTheNextScan)
{
    importExample();
    tick({QStringLiteral("간지번호"), QStringLiteral("도서명")});
    QComboBox *keys = window.searchKey();
    QTest::mouseClick(keys, Qt::LeftButton);
    QAbstractItemView *popup = keys->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    // Waiting past the double-click interval keeps the click on the popup from pairing with the
    // click that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // Row 2 of the popup is 간지번호, in the key order that ControlsAsTheOperatorFindsThem checks.
    const QRect slipNumber = popup->visualRect(popup->model()->index(2, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, slipNumber.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
    ASSERT_EQ(keys->currentText(), QStringLiteral("간지번호"));
    QTest::qWait(20);

    // With 간지번호 as the key, the scan "3" is looked up as a slip number, not as an ISBN.
    scanIntoTheFocus(QStringLiteral("3"));
    EXPECT_EQ(keyboard(), window.searchBox());
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(wordsOnLineOf(wordsOf(pdfs().first()), QStringLiteral("로쟈의")).size() > 0);
}

// A scan that finds nothing stays in the box, selected: the next scan takes its place instead of
// being added to it.
TEST_F(GanjiPrintTest, AnUnknownKeyThenAKnownOnePrintsTheKnownOne)
{
    importExample();
    tick({QStringLiteral("간지번호")});
    // "99" is not an ISBN in the list. The box keeps it selected, so the first key of the next
    // scan replaces it.
    scanIntoTheFocus(QStringLiteral("99"));
    EXPECT_EQ(window.searchBox()->text(), QStringLiteral("99"));
    EXPECT_EQ(window.searchBox()->selectedText(), QStringLiteral("99"));
    EXPECT_TRUE(pdfs().isEmpty());
    scanIntoTheFocus(QStringLiteral("9788972923107"));
    EXPECT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(window.searchBox()->text().isEmpty());
}

// What a scan has to say is on the status line, where the next scan's Return cannot close it
// unread; the next scan is taken as usual and the line is emptied by it.
TEST_F(GanjiPrintTest, AScanThatCannotPrintSaysWhyOnTheStatusLineAndTheNextScanIsTaken)
{
    importExample();
    // No field is ticked, so the scan is refused on the status line. Its text stays selected for
    // the next scan to replace.
    scanIntoTheFocus(QStringLiteral("9788972923107"));
    EXPECT_EQ(status(), NoFieldText);
    EXPECT_TRUE(capture.texts.isEmpty()) << "no message box";
    EXPECT_EQ(window.searchBox()->selectedText(), QStringLiteral("9788972923107"));
    tick({QStringLiteral("ISBN")});
    scanIntoTheFocus(QStringLiteral("9788972923107"));
    EXPECT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(status().isEmpty());

    // A button used after a failed scan takes its stale word away.
    QTest::mouseClick(window.clearButton(), Qt::LeftButton);
    scanIntoTheFocus(QStringLiteral("9788972923107"));
    EXPECT_EQ(status(), EmptyListText);
    // The empty file answer queued by the fixture's capture plays a cancelled dialog. The click
    // alone is enough to empty the status line.
    QTest::mouseClick(window.fileOpenButton(), Qt::LeftButton); // the dialog cancelled
    EXPECT_TRUE(status().isEmpty());
}

} // namespace

namespace {

// Sums the absolute red, green and blue differences, giving a value from 0 to 765; black against
// white gives 3 × 255 = 765.
int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Under the program's theme the operator sees where the keyboard is (an outline round the search
// box) and which field the up/down buttons move (the selected item stands out from the list).
TEST_F(GanjiPrintTest, TheThemedWindowShowsTheKeyboardAndTheSelectedField)
{
    Theme::apply(Theme::kLavenderClassico);
    // Restore clears the application stylesheet at the end of the test, so the theme does not
    // reach later tests.
    struct Restore {
        ~Restore() { qApp->setStyleSheet(QString()); }
    } restore;
    window.searchBox()->setFocus();
    QCoreApplication::processEvents();
    const QImage box = window.searchBox()->grab().toImage();
    // A fresh line edit of the same size, without focus, shows how an unfocused edge is drawn. The
    // pixel one in from the left at mid-height is compared, with 150 as the threshold.
    const QImage plain = [&] {
        QLineEdit other;
        other.resize(window.searchBox()->size());
        return other.grab().toImage();
    }();
    const int y = box.height() / 2;
    EXPECT_GT(colourDistance(box.pixelColor(1, y), plain.pixelColor(1, y)), 150)
        << "the focused box's edge is drawn unlike an unfocused one's";

    QListWidget *list = window.checkList();
    // Item 1 is ISBN in the starting order, and item 3 is an unselected item to compare with. Both
    // are sampled 4 pixels in from their right edge.
    window.printOrder()->select(QStringLiteral("ISBN"));
    QCoreApplication::processEvents();
    const QImage items = list->viewport()->grab().toImage();
    const QRect selected = list->visualItemRect(list->item(1));
    const QRect other = list->visualItemRect(list->item(3));
    const QPoint inside(selected.right() - 4, selected.center().y());
    EXPECT_GT(colourDistance(items.pixelColor(inside), items.pixelColor(other.right() - 4, other.center().y())), 200);
}

} // namespace
