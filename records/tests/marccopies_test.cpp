/*
 * Checks marcCopies, which turns the 049 holdings fields of a record into one entry per copy,
 * holding registration number ($l), volume ($v), copy number ($c) and location ($f). Each
 * parameter case runs against TMARC and against RTMARC in UTF-8 and in the Korean code page. It
 * runs again after a round trip through the exchange record built from the line form. Two further
 * tests show that listing copies leaves GetTagItem's answers as they were, and that empty or
 * unreadable records list no copies.
 */
#include "records/marccopies.h"
#include "printers.h"
#include "records/rtmarc.h"
#include "records/tmarc.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Found by argument-dependent lookup, so it stands beside MarcCopy's own namespace.
void PrintTo(const MarcCopy &c, std::ostream *os)
{
    *os << "{$l " << c.registrationNo.toStdString() << ", $v " << c.volume.toStdString() << ", $c "
        << c.copyNo.toStdString() << ", $f " << c.location.toStdString() << '}';
}

namespace {

// name becomes the test name through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct CopiesCase {
    const char *name;
    QStringList fields; // field lines of a line form, after the leader line
    QList<MarcCopy> copies;
};

// A $l opens a new copy, and subfields before the first $l belong to the first copy. Of the " ;"
// before a following $l only the ";" is dropped, while the last copy keeps " ;". A 049 without $l
// is still one copy, one without subfields gives none, and tags "04" or "0049" do not count as
// 049.
const QList<CopiesCase> copiesCases = {
    {"GroupsInOneField",
     {u"049  $lEM0001$cc.1$lEM0002$cc.2$lEM0003$cc.3%"_s},
     {{u"EM0001"_s, {}, u"c.1"_s, {}}, {u"EM0002"_s, {}, u"c.2"_s, {}}, {u"EM0003"_s, {}, u"c.3"_s, {}}}},
    {"OneFieldPerCopy",
     {u"049  $lEM0001$f아동%"_s, u"090  $a813.7$b손66ㅇ%"_s, u"0490 $lEM0002$c2%"_s, u"049  $lEM0003$c3$f참고%"_s},
     {{u"EM0001"_s, {}, {}, u"아동"_s}, {u"EM0002"_s, {}, u"2"_s, {}}, {u"EM0003"_s, {}, u"3"_s, u"참고"_s}}},
    {"VolumesWhereTheFieldGivesThem",
     {u"049  $lEM0001$v1$c1$lEM0002$v2$lEM0003%"_s},
     {{u"EM0001"_s, u"1"_s, u"1"_s, {}}, {u"EM0002"_s, u"2"_s, {}, {}}, {u"EM0003"_s, {}, {}, {}}}},
    {"SubfieldsBeforeTheFirstRegistrationNumberGoWithTheFirstCopy",
     {u"0491 $f참고$c1$lEM0001$lEM0002$f아동%"_s},
     {{u"EM0001"_s, {}, u"1"_s, u"참고"_s}, {u"EM0002"_s, {}, {}, u"아동"_s}}},
    {"AdjacentRegistrationNumbersAreSeparateCopies",
     {u"049  $lEM0001$lEM0002%"_s},
     {{u"EM0001"_s, {}, {}, {}}, {u"EM0002"_s, {}, {}, {}}}},
    {"PunctuationBeforeTheNextCopyIsDropped",
     {u"049  $lEM0001 ;$lEM0002 ;%"_s},
     {{u"EM0001 "_s, {}, {}, {}}, {u"EM0002 ;"_s, {}, {}, {}}}},
    {"FieldWithoutRegistrationNumberIsOneCopy", {u"049  $c2$f아동%"_s}, {{{}, {}, u"2"_s, u"아동"_s}}},
    {"NoHoldingsField", {u"245  $a아몬드%"_s, u"090  $a813.7%"_s}, {}},
    {"HoldingsFieldWithoutSubfields", {u"049  %"_s}, {}},
    {"TagsThatOnlyStartLikeTheHoldingsField", {u"04  $lEM0009%"_s, u"0049 $lEM0008%"_s}, {}},
};

class MarcCopies : public testing::TestWithParam<CopiesCase>
{ };

// Example: fields {"049  %"} give "000nam a\r\n049  %\r\n", that is, the leader line, each field
// on its own line, and a closing CRLF.
QString lineForm(const QStringList &fields) { return u"000nam a\r\n"_s + fields.join(u"\r\n"_s) + u"\r\n"_s; }

TEST_P(MarcCopies, TextRecord)
{
    const TMARC marc = TMARC::Create(lineForm(GetParam().fields));
    EXPECT_EQ(marcCopies(marc), GetParam().copies);
    // Read back from the exchange record built from it, the record lists the same copies.
    EXPECT_EQ(marcCopies(TMARC::Create(marc.MarcStr())), GetParam().copies);
}

TEST_P(MarcCopies, ByteRecordInEitherCodePage)
{
    for (const CodePage codePage : {CodePage::utf8(), CodePage(CodePage::Korean)}) {
        SCOPED_TRACE(codePage.number());
        // fromString encodes the line form into the code page, so the byte class meets multibyte
        // Hangul in either page.
        const RTMARC marc = RTMARC::Create(EncodedBytes::fromString(lineForm(GetParam().fields), codePage));
        EXPECT_EQ(marcCopies(marc), GetParam().copies);
        // The exchange record built from the line form keeps its code page, so the round trip
        // reads it in the same page.
        EXPECT_EQ(marcCopies(RTMARC::Create(marc.MarcStr())), GetParam().copies);
    }
}

INSTANTIATE_TEST_SUITE_P(Holdings, MarcCopies, testing::ValuesIn(copiesCases),
                         [](const testing::TestParamInfo<CopiesCase> &info) { return std::string(info.param.name); });

TEST(MarcCopiesQueries, SubfieldQueryStillAnswersTheFirstRun)
{
    // Reading the copies leaves the record's own answers as they were: the first field's first run.
    const TMARC marc =
        TMARC::Create(lineForm({u"049  $lEM0001$lEM0002$cc.1$f참고$lEM0003$cc.3%"_s, u"049  $lEM0004$cc.4%"_s}));
    // There are four copies: EM0001; EM0002 with c.1 and 참고; EM0003 with c.3; and EM0004 from the
    // second field.
    EXPECT_EQ(marcCopies(marc).size(), 4);
    // The $l query joins the two adjacent $l of the first field and stops at $c, so neither EM0003
    // nor the second field reaches it.
    EXPECT_EQ(marc.GetTagItem(u"049", u"l", false), u"EM0001EM0002"_s);
    EXPECT_EQ(marc.GetTagItem(u"049", u"c", false), u"c.1"_s);
    EXPECT_EQ(marc.GetTagItem(u"049", u"f", false), u"참고"_s);
}

TEST(MarcCopiesQueries, EmptyRecordListsNone)
{
    EXPECT_TRUE(marcCopies(TMARC()).isEmpty());
    EXPECT_TRUE(marcCopies(RTMARC()).isEmpty());
    // An exchange record the classes cannot read answers nothing, as its queries do.
    EXPECT_TRUE(marcCopies(TMARC::Create(u"00050nam  22000xx a 4500049001200000\x1E  \x1FlEM1\x1E\x1D"_s)).isEmpty());
}

} // namespace
