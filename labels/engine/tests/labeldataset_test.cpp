/*
 * Tests LabelDataSet. Values are cut to their field's byte width in the data set's code page
 * without splitting a character. The seven fields have fixed names, display labels and widths.
 * fill keeps the row order, cuts values, and stores the institution name with its spaces
 * unchanged.
 */
#include "records/codepage.h"
#include "labels/engine/labeldataset.h"

#include <gtest/gtest.h>

namespace {

// codePage is a Windows code page number: 949 Korean, 65001 UTF-8, 1252 Western.
struct CutCase {
    const char *name;
    QString value;
    int width; // fld1's
    int codePage;
    QString expected;
};

TEST(LabelDataSet, CutsToTheFieldWidthAtCharacterBoundaries)
{
    // A character above U+FFFF is a surrogate pair in QString; the cases show that code page 949
    // counts it as two bytes and that it is kept or dropped whole.
    const QString emoji = QString::fromUcs4(U"\U0001F4DA");
    // For example, A plus eleven Hangul: A and nine syllables take 19 bytes and a tenth would make
    // 21, so the cut falls after nine. In UTF-8, six syllables take 18 bytes and a seventh would
    // make 21.
    const CutCase cases[] = {
        {"ascii fits", QStringLiteral("EM0000012345"), 20, 949, QStringLiteral("EM0000012345")},
        {"25 characters keep 20 bytes", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), 20, 949,
         QStringLiteral("ABCDEFGHIJKLMNOPQRST")},
        {"hangul counts two", QStringLiteral("가나다라마바사아자차카"), 20, 949,
         QStringLiteral("가나다라마바사아자차")},
        {"hangul never split", QStringLiteral("A가나다라마바사아자차카"), 20, 949,
         QStringLiteral("A가나다라마바사아자")},
        {"missing character counts two", QStringLiteral("ABCDEFGHIJKLMNOPQR") + emoji, 20, 949,
         QStringLiteral("ABCDEFGHIJKLMNOPQR") + emoji},
        {"missing character not split", QStringLiteral("ABCDEFGHIJKLMNOPQRS") + emoji, 20, 949,
         QStringLiteral("ABCDEFGHIJKLMNOPQRS")},
        {"utf-8 counts three for hangul", QStringLiteral("가나다라마바사"), 20, 65001, QStringLiteral("가나다라마바")},
        {"single-byte code page", QStringLiteral("café au lait, sans sucre"), 20, 1252,
         QStringLiteral("café au lait, sans s")},
    };
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.name);
        LabelDataSet data(c.codePage);
        // A one-column row fills only fld1, whose width is 20.
        data.append({c.value});
        EXPECT_EQ(data.value(0, 0), c.expected);
        // Checks the cut result directly against the code page's byte count.
        EXPECT_LE(CodePage(c.codePage).byteCount(data.value(0, 0)), c.width);
    }
}

TEST(LabelDataSet, FieldsHaveTheirLabelsAndWidths)
{
    const QList<LabelDataSet::Field> &fields = LabelDataSet::fields();
    ASSERT_EQ(fields.size(), 7);
    EXPECT_EQ(fields.at(0).name, "fld1");
    EXPECT_EQ(fields.at(0).displayLabel, "별치기호");
    EXPECT_EQ(fields.at(5).displayLabel, "등록번호");
    EXPECT_EQ(fields.at(6).name, "fld7");
    EXPECT_EQ(fields.at(6).displayLabel, "기관명");
    EXPECT_EQ(fields.at(6).width, 100);
    EXPECT_EQ(fields.at(3).width, 20);
}

TEST(LabelDataSet, FillKeepsRowOrderCutsValuesAndKeepsInstitutionBlanks)
{
    LabelDataSet data(949);
    data.fill({{"R", "813.6", "김78ㄱ", "1", "2", "EM00000123456789012345"},
               {"", "005", "ㅎ123", "", "", "EM2"},
               {"", "100"}},
              QStringLiteral("  한국도서관 "));
    ASSERT_EQ(data.recordCount(), 3);
    EXPECT_EQ(data.value(0, "fld1"), "R");
    EXPECT_EQ(data.value(0, "fld3"), "김78ㄱ");
    // fld6 holds 20 bytes, so the 22-character value loses its last two digits.
    EXPECT_EQ(data.value(0, "fld6"), "EM000001234567890123");
    EXPECT_EQ(data.value(1, "fld2"), "005");
    EXPECT_EQ(data.value(2, "fld6"), "");
    // The institution name reaches the third row, which has only two values, and is kept with its
    // spaces.
    EXPECT_EQ(data.value(2, "fld7"), "  한국도서관 ");
    // A row past the end, or an unknown field name, gives an empty value, not a failure.
    EXPECT_EQ(data.value(5, "fld1"), "");
    EXPECT_EQ(data.value(0, "nofield"), "");
}

TEST(LabelDataSet, InstitutionNameIsCutAtHundredBytes)
{
    LabelDataSet data(949);
    data.fill({{}}, QString(60, QChar(u'관')));
    // 60 syllables at two bytes each make 120 bytes, so the 100-byte limit keeps 50.
    EXPECT_EQ(data.value(0, 6), QString(50, QChar(u'관')));
}

} // namespace
