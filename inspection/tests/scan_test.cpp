/*
 * Tests what a scan does in the inspection window. It covers which list rows a scan marks and in
 * what order, and how ISBNs and titles match. It covers the status line when no field is ticked,
 * no list is loaded, no API key is set or a lookup fails. It also covers the count label, how the
 * waiting count is drawn, field ordering and the format help.
 */
#include "inspectionfixture.h"

#include "records/textutils.h"
#include "shell/ui/theme.h"
#include "worklists/formathelppanel.h"
#include "worklists/worklistgrid.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The status texts for no ticked field and for no loaded list.
const QString kNoField = u"출력항목중 최소 1개 이상 선택해야 합니다."_s;
const QString kNoList = u"검색할 목록이 없습니다. 확인바랍니다."_s;

// Two rows hold one book. Each scan marks the first unmarked row, and a third scan finds none, so
// no slip is printed and the scan text stays in the box.
TEST_F(InspectionWindowTest, TwoRowsOfOneBookAreMarkedByTwoScansAndAThirdDoesNothing)
{
    book(u"9788992036320"_s, u"도시탐험가들"_s);
    // Row 1 holds another book, so only rows 2 and 3 can match.
    load({{u"1"_s, u"9788901095714"_s, u"로쟈의 인문학 서재"_s, u""_s, u""_s, u""_s},
          {u"2"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s},
          {u"3"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    scan(u"9788992036320"_s);
    EXPECT_EQ(markedRows(), (QList<int>{2}));
    EXPECT_TRUE(window->scanBox()->text().isEmpty());
    scan(u"9788992036320"_s);
    EXPECT_EQ(markedRows(), (QList<int>{2, 3}));
    // One slip is printed for each marked row.
    EXPECT_EQ(slipFiles().size(), 2);
    scan(u"9788992036320"_s);
    EXPECT_EQ(markedRows(), (QList<int>{2, 3}));
    EXPECT_EQ(window->scanBox()->text(), u"9788992036320"_s); // nothing happened: the text stays
    EXPECT_EQ(slipFiles().size(), 2);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
    EXPECT_EQ(service.requests().size(), 3); // nothing is cached
}

// Row 1 matches only by its title once the spaces are trimmed, and row 2 matches only by its ISBN.
// The earlier row is marked first, and its empty ISBN cell is filled with the scanned ISBN.
TEST_F(InspectionWindowTest, AnEarlierTitleMatchWinsOverALaterIsbnMatch)
{
    book(u"9788901095714"_s, u"로쟈의 인문학 서재"_s);
    load({{u"1"_s, u""_s, u"  로쟈의 인문학 서재 "_s, u""_s, u""_s, u""_s},
          {u"2"_s, u"9788901095714"_s, u"다른 제목"_s, u""_s, u""_s, u""_s}});
    tick({u"ISBN"_s});
    scan(u"9788901095714"_s);
    EXPECT_EQ(markedRows(), (QList<int>{1}));
    EXPECT_EQ(window->grid()->cell(1, InspectionList::ColIsbn), u"9788901095714"_s);
    scan(u"9788901095714"_s);
    EXPECT_EQ(markedRows(), (QList<int>{1, 2}));
}

// The scan is padded with spaces. It is trimmed and converted, so the service is asked for the
// thirteen-digit form, and that form replaces the list's ten-digit cell.
TEST_F(InspectionWindowTest, ATenDigitScanIsWrittenBackInThirteenDigits)
{
    // Isbn10To13 gives the thirteen-digit key under which the fake service holds the book.
    const QString isbn13 = Isbn10To13(u"8901103044"_s);
    book(isbn13, u"슈퍼 괴짜경제학"_s);
    // A list of ten-digit ISBNs is matched through the titles.
    load({{u"1"_s, u"8901103044"_s, u"슈퍼 괴짜경제학"_s, u""_s, u""_s, u""_s}});
    tick({u"ISBN"_s});
    scan(u" 8901103044 "_s);
    EXPECT_EQ(service.askedItemIds(), QStringList{isbn13});
    EXPECT_EQ(markedRows(), (QList<int>{1}));
    EXPECT_EQ(window->grid()->cell(1, InspectionList::ColIsbn), isbn13);
    ASSERT_EQ(slipFiles().size(), 1);
    EXPECT_TRUE(slipText(0).contains(isbn13)); // the slip shows the lookup's ISBN-13
}

// The service's title carries a bracketed edition note. Row 2's title still matches once both
// titles are reduced to letters and digits, while row 1's title does not.
TEST_F(InspectionWindowTest, TitlesReducedToLettersAndDigitsMatchAcrossAnEditionNote)
{
    book(u"9791185264035"_s, u"수도원에 간 CEO (양장 개정판)"_s);
    load({{u"1"_s, u"1185264035"_s, u"가나다"_s, u""_s, u""_s, u""_s},
          {u"2"_s, u""_s, u"수도원에 간 CEO"_s, u""_s, u""_s, u""_s}});
    tick({u"도서명"_s});
    scan(u"9791185264035"_s);
    EXPECT_EQ(markedRows(), (QList<int>{2}));
}

// A title with an apostrophe, one with a bar and double quotes, books with no author, and a reply
// in the namespaced form with a plain date all pass without a message box.
TEST_F(InspectionWindowTest, TitlesWithQuotesBarsAndBooksWithoutAuthorAreInspected)
{
    service.addBook({u"9780064400558"_s, u"Charlotte's Web"_s, u""_s, u"Harper"_s, u"Sun, 01 Oct 2006 00:00:00 GMT"_s});
    service.addBook({u"9780000000019"_s, u"A|B \"C\""_s, u""_s, u""_s, u"2006-10-01"_s},
                    FakeItemLookupService::Version::Namespaced);
    load({{u"1"_s, u""_s, u"Charlotte's Web"_s, u""_s, u""_s, u""_s},
          {u"2"_s, u""_s, u"A|B \"C\""_s, u""_s, u""_s, u""_s}});
    tick({u"도서명"_s});
    scan(u"9780064400558"_s);
    scan(u"9780000000019"_s);
    EXPECT_EQ(markedRows(), (QList<int>{1, 2}));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
}

// btnRe takes every mark off and paints the rows in the unmarked colour. It keeps the
// thirteen-digit ISBN that the scan wrote over the ten-digit cell, so the same book can be scanned
// again.
TEST_F(InspectionWindowTest, ReinspectUnmarksEveryRowAndKeepsTheTexts)
{
    book(u"9788992036320"_s, u"도시탐험가들"_s);
    load({{u"1"_s, u"8992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    scan(u"9788992036320"_s);
    ASSERT_EQ(markedRows(), (QList<int>{1}));
    window->findChild<QPushButton *>(u"btnRe"_s)->click();
    EXPECT_TRUE(markedRows().isEmpty());
    EXPECT_EQ(window->grid()->model()->effectiveBackground(1, 2), InspectionList::unmarkedColour());
    EXPECT_EQ(window->grid()->cell(1, InspectionList::ColIsbn), u"9788992036320"_s);
    scan(u"9788992036320"_s);
    EXPECT_EQ(markedRows(), (QList<int>{1}));
}

// Clear leaves only the header row. A new import of the same row then has no mark and no
// background in any cell, unlike btnRe, which paints the unmarked colour.
TEST_F(InspectionWindowTest, ClearThenANewImportHasNoYellowRow)
{
    book(u"9788992036320"_s, u"도시탐험가들"_s);
    const QList<QStringList> rows{{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u"a"_s, u"b"_s, u"2007"_s}};
    load(rows);
    tick({u"순번"_s});
    scan(u"9788992036320"_s);
    ASSERT_EQ(markedRows(), (QList<int>{1}));
    window->findChild<QPushButton *>(u"btnClear"_s)->click();
    EXPECT_EQ(window->grid()->rowCount(), 1);
    EXPECT_EQ(load(rows, u"again.xlsx"_s), 1);
    EXPECT_TRUE(markedRows().isEmpty());
    for (int c = 0; c < InspectionList::ColumnCount; ++c)
        EXPECT_FALSE(window->grid()->model()->effectiveBackground(1, c).isValid());
}

// The checks come in a fixed order. With no field ticked, the no-field message wins even without a
// list. With a field ticked, the empty list is reported. After loading a list and taking the tick
// off, the no-field message returns.
TEST_F(InspectionWindowTest, NoFieldTickedComesFirstThenTheEmptyList)
{
    scan(u"9788992036320"_s);
    EXPECT_EQ(status(), kNoField);
    tick({u"기타"_s});
    scan(u"9788992036320"_s);
    EXPECT_EQ(status(), kNoList);
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s}});
    window->setFieldTicked(u"기타"_s, false);
    scan(u"9788992036320"_s);
    EXPECT_EQ(status(), kNoField);
    // None of these checks reaches the service.
    EXPECT_TRUE(service.requests().isEmpty()); // no lookup was made
    EXPECT_TRUE(messages.texts.isEmpty()) << "no message box";
}

// Three ways a lookup fails: a reply slower than the timeout, a service error, and an ISBN the
// service has no item for. Each is told only on the status line, leaves the scan selected in the
// box, and marks and prints nothing.
TEST_F(InspectionWindowTest, AFailedLookupSaysWhyAndChangesNothing)
{
    FakeItemLookupService::Reply slow =
        FakeItemLookupService::found({u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s});
    // 4000 ms is past the two seconds set as LookupTimeoutSeconds in SetUp, so this lookup times
    // out.
    slow.delayMs = 4000;
    service.setReply(u"9788992036320"_s, slow);
    service.setReply(u"9788901095714"_s, FakeItemLookupService::error(8, u"존재하지 않는 상품입니다."_s));
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    const struct {
        QString scanned;
        QString message;
    } cases[] = {
        {u"9788992036320"_s,
         u"ISBN 9788992036320 도서정보 조회 실패: 도서정보 서비스가 2초 안에 응답하지 않았습니다."_s},
        {u"9788901095714"_s,
         u"ISBN 9788901095714 도서정보 조회 실패: 도서정보 서비스 오류 8 - 존재하지 않는 상품입니다."_s},
        {u"9780000000000"_s, u"ISBN 9780000000000 도서정보 조회 실패: 해당 도서가 없습니다."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scanned.toStdString());
        scan(c.scanned);
        EXPECT_EQ(status(), c.message);
        EXPECT_TRUE(messages.texts.isEmpty()) << "no message box";
        EXPECT_EQ(window->scanBox()->text(), c.scanned);
        EXPECT_EQ(window->scanBox()->selectedText(), c.scanned) << "the next scan replaces it";
        EXPECT_TRUE(markedRows().isEmpty());
        EXPECT_TRUE(slipFiles().isEmpty());
    }
}

// A listed book the service does not know (its error 8, or no item) is matched by the scanned
// ISBN itself against the list's ISBN cells: marked, its slip printed, and the status line says the
// service did not know it. An ISBN that no row holds stays a failed lookup.
TEST_F(InspectionWindowTest, AListedBookTheServiceDoesNotKnowIsMatchedByItsIsbn)
{
    // An error 8 for one ISBN and an empty result for another both count as a book the service
    // does not know.
    service.setReply(u"9788972923107"_s, FakeItemLookupService::error(8, u"키에 해당하는 상품이 존재하지 않습니다."_s));
    service.setReply(u"9788901103044"_s, FakeItemLookupService::noResults());
    // The first row's ISBN has spaces around it, the next two rows are copies of one book, and the
    // last row's ISBN has only eleven digits.
    load({{u"4"_s, u" 9788901103044 "_s, u"슈퍼 괴짜경제학"_s, u""_s, u""_s, u""_s},
          {u"6"_s, u"9788972923107"_s, u"경제개혁이 나라를 살린다"_s, u""_s, u""_s, u""_s},
          {u"7"_s, u"9788972923107"_s, u"경제개혁이 나라를 살린다"_s, u""_s, u""_s, u""_s},
          {u"8"_s, u"97889729231"_s, u"가까운 ISBN"_s, u""_s, u""_s, u""_s}});
    // ISBN is ticked along with 순번 for these scans.
    tick({u"순번"_s, u"ISBN"_s});
    // %1 takes the thirteen-digit ISBN, also when the scan was in ten digits.
    const QString unknown = u"도서정보 서비스에 없는 도서입니다: ISBN %1 - 목록의 ISBN으로 검수했습니다."_s;
    // Traced through the cases: the first scan marks row 2, and the ten-digit form of that book
    // marks row 3. A third scan finds no unmarked copy and reports the service's error. The
    // no-item reply matches row 1's trimmed cell, and the eleven-digit scan matches no cell.
    const struct {
        QString scanned;
        QList<int> marked;
        QString status;
    } cases[] = {
        {u"9788972923107"_s, {2}, unknown.arg(u"9788972923107"_s)},
        {u"8972923102"_s, {2, 3}, unknown.arg(u"9788972923107"_s)}, // the ten-digit form
        {u"9788972923107"_s, {2, 3},
         u"ISBN 9788972923107 도서정보 조회 실패: 도서정보 서비스 오류 8 - 키에 해당하는 상품이 존재하지 않습니다."_s},
        {u"9788901103044"_s, {1, 2, 3}, unknown.arg(u"9788901103044"_s)}, // no item; the cell trimmed
        {u"97889729231"_s, {1, 2, 3}, u"ISBN 97889729231 도서정보 조회 실패: 해당 도서가 없습니다."_s},
    };
    // Running count of slips expected so far.
    qsizetype slips = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scanned.toStdString());
        scanIntoTheFocus(c.scanned);
        EXPECT_EQ(markedRows(), c.marked);
        EXPECT_EQ(status(), c.status);
        // Only a scan matched by its ISBN prints a slip and empties the box.
        const bool printed = c.status.startsWith(u"도서정보 서비스에 없는"_s);
        EXPECT_EQ(slipFiles().size(), slips += printed ? 1 : 0);
        EXPECT_EQ(window->scanBox()->text().isEmpty(), printed);
    }
    // Slip files are listed in name order, and the one at index 1 holds the ISBN of rows 2 and 3.
    EXPECT_TRUE(slipText(1).contains(u"9788972923107"_s));
    // Only the failed lookups are kept as matching no row.
    ASSERT_EQ(window->unmatchedScans().scans().size(), 2);
    // The repeated thirteen-digit scan and the eleven-digit scan, in the order they were made.
    EXPECT_EQ(window->unmatchedScans().scans()[0].isbn, u"9788972923107"_s);
    EXPECT_EQ(window->unmatchedScans().scans()[1].isbn, u"97889729231"_s);
}

// Without an API key nothing is sent to the service; the scan says the service is not set up.
TEST_F(InspectionWindowTest, WithoutAnApiKeyAScanAsksNothingAndSaysSo)
{
    book(u"9788992036320"_s, u"도시탐험가들"_s);
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    // An empty key and a key of only spaces are both treated as missing.
    for (const QString &key : {QString(), u"  "_s}) {
        // The trace label is the key's length: 0, then 2.
        SCOPED_TRACE(key.size());
        Settings settings = Settings::instance();
        settings.set(Settings::Key::ApiKey, key);
        Settings::setInstance(settings);
        scanIntoTheFocus(u"9788992036320"_s);
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_EQ(status(), u"도서정보 서비스가 설정되지 않았습니다 (ApiKey)"_s);
        EXPECT_TRUE(markedRows().isEmpty());
        // The scan is left selected, so the next scan replaces it.
        EXPECT_EQ(window->scanBox()->selectedText(), u"9788992036320"_s);
    }
    EXPECT_TRUE(window->unmatchedScans().scans().isEmpty()) << "the book was never asked about";
}

// The count says what the list holds: nothing before a list is loaded and after Clear.
TEST_F(InspectionWindowTest, TheCountFollowsTheListThroughClear)
{
    EXPECT_EQ(window->countLabel()->text(), u"총 0 건"_s);
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s},
          {u"2"_s, u"9788901095714"_s, u"로쟈의 인문학 서재"_s, u""_s, u""_s, u""_s},
          {u"3"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s, u""_s, u""_s, u""_s}});
    EXPECT_EQ(window->countLabel()->text(), u"총 3 건"_s);
    window->findChild<QPushButton *>(u"btnClear"_s)->click();
    // Clear keeps the header row, which the count does not include.
    EXPECT_EQ(window->grid()->rowCount(), 1);
    EXPECT_EQ(window->countLabel()->text(), u"총 0 건"_s);
}

// "(대기 N건)" in the scan box is drawn in the text's own colour, under the program's theme too.
TEST_F(InspectionWindowTest, TheWaitingCountIsAsDarkAsText)
{
    // The theme sets an application style sheet. Restore clears it when the test ends, even on an
    // early ASSERT exit, so later tests get the default look.
    Theme::apply(Theme::kLavenderClassico);
    struct Restore {
        ~Restore() { qApp->setStyleSheet(QString()); }
    } restore;
    FakeItemLookupService::Reply slow = FakeItemLookupService::found({u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s});
    // 1500 ms keeps the first lookup running while the second scan is typed.
    slow.delayMs = 1500;
    service.setReply(u"9788992036320"_s, slow);
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    // Two scans are typed without waiting: the first is looked up and the second waits, so the
    // placeholder shows one waiting.
    typeIntoTheFocus(u"9788992036320"_s);
    typeIntoTheFocus(u"9788992036320"_s);
    ASSERT_TRUE(window->scanBox()->placeholderText().contains(u"(대기 1건)"_s));
    ASSERT_TRUE(window->scanBox()->text().isEmpty());
    window->scanBox()->clearFocus(); // no text cursor in the picture
    QCoreApplication::processEvents();
    const QImage box = window->scanBox()->grab().toImage();
    // Holds the smallest red + green + blue sum over the left half of the box, 4 px in from the
    // top and bottom and 6 px from the left. It starts at 765, the sum for white.
    int darkest = 255 * 3;
    for (int y = 4; y < box.height() - 4; ++y)
        for (int x = 6; x < box.width() / 2; ++x) {
            const QColor c = box.pixelColor(x, y);
            darkest = std::min(darkest, c.red() + c.green() + c.blue());
        }
    const QColor text = window->scanBox()->palette().color(QPalette::Text);
    // Up to 120 above the text colour's sum is allowed; black text (sum 0) passes if the darkest
    // pixel sums to 120 or less.
    EXPECT_LE(darkest, text.red() + text.green() + text.blue() + 120) << "as dark as the box's text";
    // Waits for both lookups, so none runs past the end of the test.
    settle();
}

// The print-order list starts with the seven field names in fieldNames order and nothing ticked.
// The up and down buttons move the current field one place and stop at either end, and a tick
// moves with its field.
TEST_F(InspectionWindowTest, FieldsMoveWithTheirTicks)
{
    QListWidget *list = window->printOrderList();
    ASSERT_EQ(list->count(), 7);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text(), TfrmInspection::fieldNames()[i]);
    EXPECT_TRUE(window->tickedFields().isEmpty());
    window->SpinButton1UpClick(); // nothing selected: nothing moves
    EXPECT_EQ(list->item(0)->text(), u"순번"_s);

    tick({u"도서명"_s});
    // Row 2 holds 도서명. Two moves up take it to the top, and the third leaves it there.
    list->setCurrentRow(2);
    window->SpinButton1UpClick();
    window->SpinButton1UpClick();
    window->SpinButton1UpClick(); // already at the top
    EXPECT_EQ(list->item(0)->text(), u"도서명"_s);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(window->tickedFields(), QStringList{u"도서명"_s});
    // The field at row 5 moves down once to the last row, 6, and the two further presses leave it
    // there.
    list->setCurrentRow(5);
    for (int i = 0; i < 3; ++i)
        window->SpinButton1DownClick();
    EXPECT_EQ(list->item(6)->text(), u"출판년도"_s);
    EXPECT_EQ(list->currentRow(), 6);
}

// Button3 shows the help panel with a six-column sample and one note, and Button2 hides it.
TEST_F(InspectionWindowTest, FormatHelpShowsTheSampleAndNotes)
{
    window->Button3Click();
    EXPECT_TRUE(window->formatHelp()->isVisible());
    QTableWidget *sample = window->formatHelp()->sampleGrid();
    ASSERT_EQ(sample->columnCount(), 6);
    EXPECT_EQ(sample->horizontalHeaderItem(5)->text(), u"출판년도"_s);
    EXPECT_EQ(sample->item(1, 2)->text(), u"수도원에 간 CEO"_s);
    EXPECT_EQ(sample->item(4, 1)->text(), u"9788901114996"_s);
    EXPECT_EQ(window->formatHelp()->notes(),
              QStringList{u"타이틀 이름이 반드시 있어야 합니다. \"순번\",\"ISBN\",\"도서명\"...\"출판년도\" "_s});
    window->Button2Click();
    EXPECT_FALSE(window->formatHelp()->isVisible());
}

} // namespace
