#include "printers.h"
#include "records/marctext.h"
#include "records/tmarc.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TMARC, ExchangeRecordGivesTheLineForm)
{
    ASSERT_EQ(example::exchange.size(), 140);
    const TMARC marc = TMARC::Create(example::exchange);
    EXPECT_EQ(marc.MarcStr(), example::exchange);
    EXPECT_EQ(marc.RawMarc(), example::lineForm);
    EXPECT_EQ(marc.MarcStrInsTag(), example::lineForm);
}

TEST(TMARC, LineFormGivesTheExchangeRecord)
{
    const TMARC marc = TMARC::Create(example::lineForm);
    EXPECT_EQ(marc.MarcStr(), example::exchange);
    EXPECT_EQ(marc.MarcStr().left(24), u"00140nam  2200061 a 4500");
    EXPECT_EQ(marc.RawMarc(), example::lineForm);
    // Read back, the built record gives the same line form.
    EXPECT_EQ(TMARC::Create(marc.MarcStr()).RawMarc(), example::lineForm);
}

struct SubfieldCase {
    const char16_t *field; // one line of a line form, after the leader line
    const char16_t *tag;
    const char16_t *sub;
    const char16_t *expected;
};

class TMARCSubfield : public testing::TestWithParam<SubfieldCase>
{ };

TEST_P(TMARCSubfield, GivesTheCleanedValue)
{
    const SubfieldCase &c = GetParam();
    const TMARC marc = TMARC::Create(QStringLiteral("000nam a\r\n") + QString::fromUtf16(c.field) + u"\r\n"_s);
    EXPECT_EQ(marc.GetTagItem(c.tag, c.sub, false), QString::fromUtf16(c.expected));
}

void PrintTo(const SubfieldCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.field).toStdString() << " " << QString::fromUtf16(c.tag).toStdString() << " $"
        << QString::fromUtf16(c.sub).toStdString();
}

std::string caseName(const testing::TestParamInfo<SubfieldCase> &info)
{
    return "Tag" + QString::fromUtf16(info.param.tag).toStdString() + "_" +
        QString::fromUtf16(info.param.sub).toStdString() + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TMARCSubfield,
    testing::Values(SubfieldCase{u"020  $a9788912345678 :$c15000%", u"020", u"a", u"9788912345678"},
                    SubfieldCase{u"020  $a9788912345678 :$c15000%", u"020", u"c", u"15000"},
                    SubfieldCase{u"24510$aLibrary stories /$dThe Librarian.%", u"245", u"a", u"Library stories "},
                    SubfieldCase{u"24510$aLibrary stories /$dThe Librarian.%", u"245", u"d", u"The Librarian."},
                    SubfieldCase{u"24510$aLibrary stories /$dThe Librarian.%", u"245", u"b", u""},
                    SubfieldCase{u"24510$aLibrary stories /$dThe Librarian.%", u"999", u"a", u""},
                    SubfieldCase{u"260  $aSeoul :$bPubco,$c[2018].%", u"260", u"a", u"Seoul "},
                    SubfieldCase{u"260  $aSeoul :$bPubco,$c[2018].%", u"260", u"b", u"Pubco"},
                    SubfieldCase{u"260  $aSeoul :$bPubco,$c[2018].%", u"260", u"c", u"2018"},
                    SubfieldCase{u"300  $a123 p. :$bill. ;$c23 cm%", u"300", u"a", u"123 p. "},
                    SubfieldCase{u"300  $a123 p. :$bill. ;$c23 cm%", u"300", u"b", u"ill. "},
                    SubfieldCase{u"300  $a123 p. :$bill. ;$c23 cm%", u"300", u"c", u"23 cm"},
                    // 300 $a and $b keep a comma before the next subfield, other fields drop it.
                    SubfieldCase{u"300  $a12, 345 p.,$bill.%", u"300", u"a", u"12, 345 p.,"},
                    SubfieldCase{u"260  $aSeoul,$bPubco%", u"260", u"a", u"Seoul"},
                    SubfieldCase{u"020  $a89-7914-123-4%", u"020", u"a", u"89"},
                    SubfieldCase{u"020  $a111$a222%", u"020", u"a", u"111222"},
                    SubfieldCase{u"020  $z978897ABC (pbk.)%", u"020", u"z", u"978897ABC"},
                    SubfieldCase{u"650 0$aLibraries$xHistory.%", u"650", u"a", u"Libraries|"},
                    SubfieldCase{u"653  $a도서관$a분류%", u"653", u"a", u"도서관|분류"},
                    SubfieldCase{u"653  $a도서관$a분류%", u"653", u"x", u""},
                    // A trailing record terminator is dropped; punctuation before a blank stays.
                    SubfieldCase{u"245  $aAT&", u"245", u"a", u"AT"},
                    SubfieldCase{u"245  $aTitle / $cBy%", u"245", u"a", u"Title / "},
                    // The subfield code is searched in the whole line; a lone delimiter ends the scan.
                    SubfieldCase{u"245  $aTitle$", u"245", u"a", u"Title"}, SubfieldCase{u"24", u"24", u"a", u""}),
    caseName);

TEST(TMARC, OnlyTheFirstFieldWithTheTagIsRead)
{
    const TMARC marc = TMARC::Create(u"000nam a\r\n020  $a111%\r\n020  $a222%\r\n"_s);
    EXPECT_EQ(marc.GetTagItem(u"020", u"a", false), u"111");
    EXPECT_EQ(marc.GetTagItem(u"020", false), u"020  $a111%");
}

TEST(TMARC, FieldQuery)
{
    const TMARC marc = TMARC::Create(example::exchange);
    EXPECT_EQ(marc.GetTagItem(u"245", false), u"24510$aLibrary stories /$dThe Librarian.%");
    EXPECT_EQ(marc.GetTagItem(u"245", true), u" Library stories / The Librarian.");
    // A control field loses its first two data characters as well.
    EXPECT_EQ(marc.GetTagItem(u"001", true), u"O201800001");
    EXPECT_EQ(marc.GetTagItem(u"999", true), u"");
    EXPECT_EQ(marc.GetTagItem(u"000", false), u"000nam a");
}

TEST(TMARC, StandardDelimitersAreNeverInTheLineForm)
{
    const TMARC marc = TMARC::Create(example::exchange);
    EXPECT_EQ(marc.GetTagItem(u"020", u"a", true), u"");
    EXPECT_EQ(marc.GetTagItem(u"245", u"a", true), u"");
}

TEST(TMARC, StandardDelimitersInAnInsertedLine)
{
    // Only a line given with 0x1F in it answers the standard query.
    TMARC marc;
    marc.setRawMarc(u"000nam a\r\n245  \x1F"
                    "aTitle /\x1F"
                    "cBy\x1E\r\n"_s);
    EXPECT_EQ(marc.GetTagItem(u"245", u"a", true), u"");
    EXPECT_EQ(marc.GetTagItem(u"245", u"a", false), u"Title ");
}

TEST(TMARC, FormDetectionLooksAtSixCharacters)
{
    // A capital or blank record status makes an exchange record pass for a line form.
    QString capital = example::exchange;
    capital[5] = u'N';
    const TMARC asLines = TMARC::Create(capital);
    EXPECT_EQ(asLines.RawMarc(), MarcToPrintable(capital));
    EXPECT_EQ(asLines.GetTagItem(u"245", u"a", false), u"");
    // The one line begins with the record length "00140", so it passes for field 001.
    EXPECT_EQ(asLines.GetTagItem(u"001", false), MarcToPrintable(capital));
    // A short text is a line form.
    EXPECT_EQ(TMARC::Create(u"24510"_s).GetTagItem(u"245", false), u"24510");
}

TEST(TMARC, LineEndingsAndTheFirstNul)
{
    const TMARC marc =
        TMARC::Create(u"000nam a\r001KM%\n245  $aOne%\r\n\r\n260  $aTwo%"_s + QChar(0) + u"\r\n300  $aThree%"_s);
    EXPECT_EQ(marc.GetTagItem(u"245", u"a", false), u"One");
    EXPECT_EQ(marc.GetTagItem(u"260", u"a", false), u"Two");
    EXPECT_EQ(marc.GetTagItem(u"300", u"a", false), u"");
    // The empty line is an empty field in the exchange record.
    EXPECT_EQ(marc.MarcStr(),
              u"00093nam  2200073 a 4500"
              "001000300000245000800003000000011260000800011\x1E"
              "KM\x1E  \x1F"
              "aOne\x1E  \x1F"
              "aTwo\x1E\x1D"_s);
}

TEST(TMARC, BuildingKeepsWhatTheLinesHold)
{
    // No "%": no terminator, and the directory counts what is there. "&" stays "&".
    // The last leader line counts; a short one leaves the leader short.
    const TMARC marc = TMARC::Create(u"000abcde\r\n245  $aA&B\r\n000xy\r\n"_s);
    EXPECT_EQ(marc.MarcStr(),
              u"00045xy  2200037 4500245000700000\x1E  \x1F"
              "aA&B\x1D"_s);
    EXPECT_EQ(TMARC::Create(u"24510$aNo leader%\r\n"_s).MarcStr().left(19), u"00052  2200037 4500");
}

TEST(TMARC, WideNumbersAreWrittenInFull)
{
    // A field of 10,000 characters or more, a record of 100,000 or more: the numbers grow.
    const QString field = u"  $a"_s + QString(99995, u'x') + u"%"_s;
    const QString record = TMARC::Create(u"000nam a\r\n245"_s + field.right(10001) + u"\r\n"_s).MarcStr();
    EXPECT_EQ(record.left(24), u"10039nam  2200037 a 4500");
    EXPECT_EQ(record.mid(24, 13), u"2451000100000");
    const QString huge = TMARC::Create(u"000nam a\r\n245"_s + field + u"\r\n"_s).MarcStr();
    EXPECT_EQ(huge.left(25), u"100038nam  2200037 a 4500");
    EXPECT_EQ(huge.mid(25, 14), u"24510000000000"); // a length of six digits
    EXPECT_EQ(huge.size(), 100038 + 3); // the leader and the entry grew
}

TEST(TMARC, EmptyInputChangesNothing)
{
    TMARC marc = TMARC::Create(example::exchange);
    marc.setMarcStr(QString());
    marc.setRawMarc(QString());
    marc.setMarcStrInsTag(QString());
    EXPECT_EQ(marc.MarcStr(), example::exchange);
    EXPECT_EQ(marc.RawMarc(), example::lineForm);
    EXPECT_TRUE(TMARC::Create(QString()).RawMarc().isEmpty());
    EXPECT_TRUE(TMARC::CreateInsertTag(QString()).MarcStr().isEmpty());
}

TEST(TMARC, AConversionErrorKeepsTheOldLineForm)
{
    QString broken = example::exchange;
    broken[13] = u'X'; // base address "0X061"
    TMARC marc = TMARC::Create(example::lineForm);
    try {
        marc.setMarcStr(broken);
        FAIL() << "no error";
    } catch (const MarcError &error) {
        EXPECT_EQ(error.kind(), MarcError::Kind::Conversion);
    }
    EXPECT_EQ(marc.MarcStr(), broken);
    EXPECT_EQ(marc.RawMarc(), example::lineForm);

    const TMARC created = TMARC::Create(broken);
    EXPECT_EQ(created.MarcStr(), broken);
    EXPECT_EQ(created.RawMarc(), u"");
    EXPECT_EQ(created.GetTagItem(u"245", u"a", false), u"");
}

TEST(TMARC, NumbersMayStartWithBlanks)
{
    QString blanks = example::exchange;
    blanks.replace(0, 5, u"  140"_s);
    TMARC marc;
    marc.setMarcStr(blanks);
    EXPECT_EQ(marc.GetTagItem(u"245", u"d", false), u"The Librarian.");
    blanks.replace(0, 5, u"140  "_s);
    EXPECT_THROW(marc.setMarcStr(blanks), MarcError);
}

} // namespace
