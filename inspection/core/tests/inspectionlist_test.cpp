/*
 * Tests KeepLettersAndDigits, the row matching and marking of InspectionList over an
 * InspectionTable, and the table's saved form. The fixture appends five rows of a row number, an
 * ISBN and a title, some padded with blanks or empty. InspectionList works on the table it is
 * given, so marking through the list shows in the table's cells.
 */
#include "inspection/core/inspectionlist.h"

#include "testsupport/qtprinters.h"
#include "inspection/core/inspectiontable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(KeepLettersAndDigits, Cases)
{
    const std::pair<QString, QString> cases[] = {
        {u"수도원에 간 CEO"_s, u"수도원에간CEO"_s},
        {u"수도원에 간 CEO (양장, 2판)"_s, u"수도원에간CEO양장2판"_s},
        {u"Charlotte's Web: a novel!"_s, u"CharlottesWebanovel"_s},
        {u"論語 · 맹자 ㄱㄴ"_s, u"論語맹자ㄱㄴ"_s}, // Chinese characters and jamo are letters
        {u"Ⅲ권 ① ½ ١٢"_s, u"권١٢"_s}, // digits are decimal digits of any script
        {u"𠀀 x"_s, u"𠀀x"_s}, // a letter beyond 16 bits stays whole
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
        for (const QStringList &row : QList<QStringList>{{u"1"_s, u" 9788992036320 "_s, u"도시탐험가들"_s},
                                                         {u"2"_s, u""_s, u"  로쟈의 인문학 서재  "_s},
                                                         {u"3"_s, u""_s, u"..."_s},
                                                         {u"4"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s},
                                                         {u"5"_s, u""_s, u""_s}})
            table.appendRow(row);
    }
    InspectionTable table;
    InspectionList list{&table};
};

// The first row appended is row 1, and 0 means no row matched. Rows are tried in order, and the
// first row whose ISBN, title or reduced title fits wins.
TEST_F(InspectionListTest, MatchesByIsbnTitleOrReducedTitleInRowOrder)
{
    const struct {
        QString isbn;
        QString title;
        int row;
    } cases[] = {
        {u"9788992036320"_s, u"딴 책"_s, 1}, // the ISBN cell, trimmed
        {u" 9788992036320"_s, u""_s, 1},
        {u"9780000000000"_s, u"로쟈의 인문학 서재"_s, 2}, // the title cell, trimmed
        {u"9791185264035"_s, u"로쟈의 인문학 서재 "_s, 2}, // an earlier title wins
        {u"9780000000000"_s, u"수도원에 간 CEO (개정판)"_s, 4}, // the reply's reduced title holds the row's
        {u"9780000000000"_s, u"인문학"_s, 2}, // the row's holds the reply's
        {u""_s, u""_s, 0}, // empty fields match no empty cell
        {u""_s, u"!!!"_s, 0}, // an empty reduced title lies in nothing
        {u"9780000000000"_s, u"CEO"_s, 4},
        {u"9780000000000"_s, u"ceo"_s, 0}, // letter case counts
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.isbn + u'/' + c.title).toStdString());
        EXPECT_EQ(list.findMatch(c.isbn, c.title), c.row);
    }
}

TEST_F(InspectionListTest, MarkedRowsAreSkippedUntilReinspection)
{
    EXPECT_EQ(list.dataRowCount(), 5);
    // Marking writes the ISBN into the row's ISBN cell. A marked row is then skipped, so its own
    // ISBN finds nothing.
    list.mark(1, u"9788992036320"_s);
    EXPECT_TRUE(list.isMarked(1));
    EXPECT_EQ(table.cell(1, InspectionList::ColIsbn), u"9788992036320"_s);
    EXPECT_EQ(list.findMatch(u"9788992036320"_s, u"x"_s), 0);
    list.mark(4, u"9791185264035"_s);
    EXPECT_EQ(list.findMatch(u"9791185264035"_s, u"수도원에 간 CEO"_s), 0);
    // Clearing every mark lets row 1 match again.
    list.unmarkAll();
    EXPECT_FALSE(list.isMarked(1));
    EXPECT_EQ(list.findMatch(u"9788992036320"_s, u"x"_s), 1);
    list.clear();
    EXPECT_EQ(list.dataRowCount(), 0);
}

TEST(InspectionTable, SavedTableHasTheTitlesTheTextColumnAndTheMarks)
{
    InspectionTable table;
    table.appendRow({u"1"_s, u"0012"_s});
    table.appendRow({u"2"_s});
    table.appendRow({u"3"_s});
    table.setMarked(1, true);
    table.setMarked(2, false);
    // Three rows appended save as four: a row of column titles comes first.
    const SheetTable saved = table.savedTable();
    ASSERT_EQ(saved.rows.size(), 4u);
    EXPECT_EQ(saved.columnWidths, InspectionList::columnWidths());
    const auto format = [&](size_t r, size_t c) { return saved.formats()[int(saved.rows[r][c].format)]; };
    for (int c = 0; c < InspectionList::ColumnCount; ++c) {
        EXPECT_EQ(saved.rows[0][size_t(c)].text, InspectionList::columnTitles()[c]);
        // In the title row only the ISBN column is a text cell.
        EXPECT_EQ(format(0, size_t(c)).textCell, c == InspectionList::ColIsbn);
        // A row marked true gets markColour, a row marked false gets unmarkedColour, and a row
        // never marked gets no background.
        EXPECT_EQ(format(1, size_t(c)).background, InspectionList::markColour());
        EXPECT_EQ(format(2, size_t(c)).background, InspectionList::unmarkedColour());
        EXPECT_FALSE(format(3, size_t(c)).background.isValid());
    }
    // The leading zeros of "0012" survive in the saved text.
    EXPECT_EQ(saved.rows[1][1].text, u"0012"_s);
    EXPECT_EQ(format(1, 0).align, SheetCellFormat::Align::Center);
    EXPECT_EQ(format(1, 2).align, SheetCellFormat::Align::General);
}

} // namespace
