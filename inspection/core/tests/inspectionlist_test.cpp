#include "inspection/core/inspectionlist.h"

#include "qtprinters.h"
#include "worklists/worklistmodel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(KeepLettersAndDigits, Cases)
{
    const std::pair<QString, QString> cases[] = {
        {u"수도원에 간 CEO"_s, u"수도원에간CEO"_s},
        {u"수도원에 간 CEO (양장, 2판)"_s, u"수도원에간CEO양장2판"_s},
        {u"Charlotte's Web: a novel!"_s, u"CharlottesWebanovel"_s},
        {u"論語 · 맹자 ㄱㄴ"_s, u"論語맹자ㄱㄴ"_s},   // Chinese characters and jamo are letters
        {u"Ⅲ권 ① ½ ١٢"_s, u"권١٢"_s},          // digits are decimal digits of any script
        {u"𠀀 x"_s, u"𠀀x"_s},                   // a letter beyond 16 bits stays whole
        {u" - ... "_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(KeepLettersAndDigits(in), out);
    }
}

class InspectionListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InspectionList::setupModel(&model);
        model.appendRows({{u"1"_s, u" 9788992036320 "_s, u"도시탐험가들"_s},
                          {u"2"_s, u""_s, u"  로쟈의 인문학 서재  "_s},
                          {u"3"_s, u""_s, u"..."_s},
                          {u"4"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s},
                          {u"5"_s, u""_s, u""_s}});
    }
    WorkListModel model;
    InspectionList list{&model};
};

TEST_F(InspectionListTest, MatchesByIsbnTitleOrReducedTitleInRowOrder)
{
    const struct {
        QString isbn;
        QString title;
        int row;
    } cases[] = {
        {u"9788992036320"_s, u"딴 책"_s, 1},                     // the ISBN cell, trimmed
        {u" 9788992036320"_s, u""_s, 1},
        {u"9780000000000"_s, u"로쟈의 인문학 서재"_s, 2},          // the title cell, trimmed
        {u"9791185264035"_s, u"로쟈의 인문학 서재 "_s, 2},         // an earlier title wins
        {u"9780000000000"_s, u"수도원에 간 CEO (개정판)"_s, 4},    // the reply's reduced title holds the row's
        {u"9780000000000"_s, u"인문학"_s, 2},                     // the row's holds the reply's
        {u""_s, u""_s, 0},                                        // empty fields match no empty cell
        {u""_s, u"!!!"_s, 0},                                     // an empty reduced title lies in nothing
        {u"9780000000000"_s, u"CEO"_s, 4},
        {u"9780000000000"_s, u"ceo"_s, 0},                        // letter case counts
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.isbn + u'/' + c.title).toStdString());
        EXPECT_EQ(list.findMatch(c.isbn, c.title), c.row);
    }
}

TEST_F(InspectionListTest, MarkedRowsAreSkippedUntilReinspection)
{
    EXPECT_EQ(list.dataRowCount(), 5);
    list.mark(1, u"9788992036320"_s);
    EXPECT_TRUE(list.isMarked(1));
    for (int c = 0; c < InspectionList::ColumnCount; ++c)
        EXPECT_EQ(model.effectiveBackground(1, c), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(model.cell(1, InspectionList::ColIsbn), u"9788992036320"_s);
    EXPECT_EQ(list.findMatch(u"9788992036320"_s, u"x"_s), 0);
    // A row counts as marked by its ISBN cell alone.
    model.setCellBackground(4, InspectionList::ColIsbn, InspectionList::markColour());
    EXPECT_EQ(list.findMatch(u"9791185264035"_s, u"수도원에 간 CEO"_s), 0);
    list.unmarkAll();
    EXPECT_FALSE(list.isMarked(1));
    EXPECT_EQ(list.findMatch(u"9788992036320"_s, u"x"_s), 1);
    list.clear();
    EXPECT_EQ(list.dataRowCount(), 0);
}

TEST(InspectionListExport, OnlyTheIsbnColumnIsText)
{
    const SheetExport::Settings settings = InspectionList::exportSettings();
    EXPECT_EQ(settings.firstColumn, 0);
    EXPECT_EQ(settings.lastColumn, 5);
    for (int c = 0; c < InspectionList::ColumnCount; ++c)
        EXPECT_EQ(settings.exportColumnFormat(c, 1, c + 1, 2, u"0012"_s), c == InspectionList::ColIsbn);
}

} // namespace
