#include "inspectionfixture.h"

#include "labels/engine/tests/pdfwords.h"
#include "worklists/busypanel.h"
#include "worklists/worklistgrid.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr double EdgeMm = 6.35; // the quarter-inch margin of a PDF slip
constexpr double UnitMm = 25.4 / 600;

QList<PdfWord> named(const QList<PdfWord> &words, const QString &text)
{
    QList<PdfWord> out;
    for (const PdfWord &w : words)
        if (w.text == text)
            out << w;
    return out;
}

// The "|" marks: placeholders at size 18, edge ticks at size 5.
QList<PdfWord> bars(const QList<PdfWord> &words, bool large)
{
    QList<PdfWord> out;
    for (const PdfWord &w : named(words, u"|"_s))
        if ((w.box.height() > 3.0) == large)
            out << w;
    return out;
}

TEST_F(InspectionWindowTest, TheSlipOfAScanShowsTheTickedFieldsInTheirOrder)
{
    book(u"9788972923107"_s, u"경제개혁이 나라를 살린다"_s);
    load({{u"5"_s, u"8972923101"_s, u"경제개혁이 나라를 살린다"_s, u"저자"_s, u"출판사"_s, u"1998"_s}});
    // 순번 first, then 도서명 moved above ISBN.
    tick({u"순번"_s, u"ISBN"_s, u"도서명"_s});
    window->printOrderList()->setCurrentRow(2);
    window->SpinButton1UpClick();
    scan(u"9788972923107"_s);
    ASSERT_EQ(slipFiles().size(), 1) << messages.texts.join(u'\n').toStdString();
    int pages = 0;
    const QList<PdfWord> words = pdfWords(QDir(slipFolder()).filePath(slipFiles().first()), &pages);
    EXPECT_EQ(pages, 1);
    const QList<PdfWord> number = named(words, u"5"_s);
    const QList<PdfWord> isbn = named(words, u"9788972923107"_s);
    // pdftotext may or may not see the blank between Hangul words.
    QList<PdfWord> title;
    for (const PdfWord &w : words)
        if (w.text.startsWith(u"경제개혁이"_s))
            title << w;
    ASSERT_EQ(number.size(), 1);
    ASSERT_EQ(isbn.size(), 1); // the lookup's ISBN-13, not the list's ten digits
    ASSERT_EQ(title.size(), 1);
    EXPECT_TRUE(named(words, u"살린다"_s).isEmpty()); // the title is cut to ten characters
    EXPECT_NEAR(number[0].box.left(), EdgeMm + 100 * UnitMm, 1.0);
    EXPECT_NEAR(title[0].box.left(), EdgeMm + 20 * UnitMm, 1.0);
    EXPECT_GT(number[0].box.height(), 1.7 * isbn[0].box.height());
    EXPECT_LT(number[0].box.top(), title[0].box.top());
    EXPECT_LT(title[0].box.top(), isbn[0].box.top());
    EXPECT_EQ(bars(words, true).size(), 4);
    EXPECT_EQ(bars(words, false).size(), 7);

    // After the slip: the busy panel hidden with the caption the next import shows, the box empty.
    EXPECT_FALSE(window->busyPanel()->isVisible());
    EXPECT_EQ(window->busyPanel()->caption(), u"처리중입니다중..."_s);
    EXPECT_TRUE(window->scanBox()->text().isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(InspectionWindowTest, OnlyTheOtherFieldPrintsOneEmptyLine)
{
    book(u"9788972923107"_s, u"경제개혁이 나라를 살린다"_s);
    load({{u"5"_s, u"9788972923107"_s, u"경제개혁이 나라를 살린다"_s, u""_s, u""_s, u""_s}});
    tick({u"기타"_s});
    scan(u"9788972923107"_s);
    ASSERT_EQ(slipFiles().size(), 1);
    const QList<PdfWord> words = pdfWords(QDir(slipFolder()).filePath(slipFiles().first()), nullptr);
    EXPECT_EQ(bars(words, true).size(), 6);
    EXPECT_EQ(bars(words, false).size(), 7);
    EXPECT_EQ(words.size(), 13);
}

// A slip that could not print leaves its row as it was: the next scan of the book prints it.
TEST_F(InspectionWindowTest, APrintingFailureLeavesTheRowForTheNextScan)
{
    book(u"9788972923107"_s, u"경제개혁이 나라를 살린다"_s);
    load({{u"5"_s, u"8972923102"_s, u"경제개혁이 나라를 살린다"_s, u""_s, u""_s, u""_s},
          {u"6"_s, u"8972923102"_s, u"경제개혁이 나라를 살린다"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s, u"ISBN"_s});
    const Settings working = Settings::instance();
    Settings broken = working;
    broken.set(Settings::Key::PdfFolder, dir.filePath(u"list.xlsx"_s)); // a file, no folder
    Settings::setInstance(broken);
    scanIntoTheFocus(u"9788972923107"_s);
    EXPECT_TRUE(status().startsWith(u"PDF 저장 폴더를 만들 수 없습니다"_s)) << status().toStdString();
    EXPECT_TRUE(messages.texts.isEmpty()) << "on the status line, not in a box";
    EXPECT_TRUE(markedRows().isEmpty());
    EXPECT_EQ(window->grid()->cell(1, 1), u"8972923102"_s) << "the row as it was";
    EXPECT_FALSE(window->busyPanel()->isVisible());
    EXPECT_TRUE(window->scanBox()->text().isEmpty());

    Settings::setInstance(working);
    scanIntoTheFocus(u"9788972923107"_s);
    EXPECT_EQ(markedRows(), QList<int>{1}) << "the same row, now that its slip is out";
    EXPECT_EQ(window->grid()->cell(1, 1), u"9788972923107"_s);
    ASSERT_EQ(slipFiles().size(), 1);
    EXPECT_TRUE(slipText(0).contains(u"9788972923107"_s)) << "the slip shows the ISBN-13 the row got";
}

// A book the service knows but the list does not: no slip, and the status line says so.
TEST_F(InspectionWindowTest, ABookNotOnTheListPrintsNothingAndSaysSo)
{
    book(u"9788972923107"_s, u"경제개혁이 나라를 살린다"_s);
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u""_s, u""_s, u""_s}});
    tick({u"순번"_s});
    typeIntoTheFocus(u"8972923102"_s); // its ten-digit form: the service's ISBN-13 is told
    settle();
    EXPECT_TRUE(slipFiles().isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(status(), u"목록에 없는 도서입니다: 9788972923107 경제개혁이 나라를 살린다"_s);
    EXPECT_EQ(window->scanBox()->text(), u"8972923102"_s);
}

} // namespace
