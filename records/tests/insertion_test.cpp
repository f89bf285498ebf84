/*
 * Tests the insert-tag request of TMARC: an exchange record followed by "|"-separated items for
 * tag, two indicators and content. The new field joins the line form in tag order, while MarcStr
 * keeps the exchange record as given. CreateInsertTag and setMarcStrInsTag are both run, the
 * second for the error kinds it throws and the state it leaves behind.
 */
#include "printers.h"
#include "records/tmarc.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(InsertTag, AddsTheFieldBeforeTheFirstGreaterTag)
{
    // The 049 field lands between 020 and 245, the first tag greater than it. Its indicators " "
    // and "0" join into " 0" right after the tag.
    const TMARC marc = TMARC::CreateInsertTag(example::exchange + u"|049| |0|$lEM0001$f아동"_s);
    EXPECT_EQ(marc.MarcStr(), example::exchange);
    const QString expected = u"000nam a\r\n"
                             "001KMO201800001%\r\n"
                             "020  $a9788912345678 :$c15000%\r\n"
                             "049 0$lEM0001$f아동%\r\n"
                             "24510$aLibrary stories /$dThe Librarian.%\r\n"_s;
    EXPECT_EQ(marc.RawMarc(), expected);
    // With one insertion, the insert-tag view equals the full line form.
    EXPECT_EQ(marc.MarcStrInsTag(), expected);
    EXPECT_EQ(marc.GetTagItem(u"049", u"l", false), u"EM0001");
    EXPECT_EQ(marc.GetTagItem(u"049", u"f", false), u"아동");
}

TEST(InsertTag, HowTheRequestIsSplit)
{
    // Empty items are dropped, tag and content are trimmed, indicators are not, quotation marks
    // keep "|" inside an item and stay in it, CR and LF separate as well.
    struct Case {
        QString request;
        QString line;
    };
    // Case one: the empty first item is dropped, " 100 " and " $aKim %\r\n" are trimmed, the
    // indicators "1" and " " stay as they are, and "%" is appended. Case three: single quotes keep
    // "|" too, so "'1| |'" is the whole first indicator. Case four: a lone CR or a lone LF also
    // splits items.
    const Case cases[] = {
        {u"|| 100 |1| | $aKim %\r\n"_s, u"1001 $aKim %%"_s},
        {u"|100|1| |$a\"Kim|Lee\""_s, u"1001 $a\"Kim|Lee\"%"_s},
        {u"|100|'1| |'|2|$aKim"_s, u"100'1| |'2$aKim%"_s},
        {u"\r\n100\r\n1\n2\r$aKim"_s, u"10012$aKim%"_s},
    };
    for (const Case &c : cases) {
        const TMARC marc = TMARC::CreateInsertTag(example::exchange + c.request);
        EXPECT_EQ(marc.GetTagItem(u"100", false), c.line) << c.request.toStdString();
        // However the request is split, the original fields stay readable.
        EXPECT_EQ(marc.GetTagItem(u"245", u"d", false), u"The Librarian.");
    }
}

TEST(InsertTag, Failures)
{
    struct Case {
        QString request;
        MarcError::Kind kind;
        bool recordTaken; // MarcStr holds item 0 afterwards
    };
    QString badTag = example::exchange;
    // Writes a tag containing a letter at offset 36, the start of the second twelve-character
    // directory entry after the 24-character leader, so the directory can no longer be read.
    badTag.replace(36, 3, u"24X"_s); // the directory entry of 245
    const Case cases[] = {
        {example::exchange + u"|049| |0"_s, MarcError::Kind::Index, false},
        {example::exchange + u"|049| |0||"_s, MarcError::Kind::Index, false},
        {example::exchange + u"|999| | |$aX"_s, MarcError::Kind::Index, true},
        {example::exchange + u"|0X9| | |$aX"_s, MarcError::Kind::Conversion, true},
        {badTag + u"|049| | |$aX"_s, MarcError::Kind::Conversion, true},
        {u"00140nam  22000X1 a 4500|049| | |$aX"_s, MarcError::Kind::Conversion, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        // Each case starts from a line-form record, so a failure after item 0 was taken shows up
        // as a changed MarcStr.
        TMARC marc = TMARC::Create(u"000abcde\r\n"_s);
        const QString oldRecord = marc.MarcStr();
        try {
            marc.setMarcStrInsTag(c.request);
            ADD_FAILURE() << "no error";
        } catch (const MarcError &error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
        // The line form never changes on failure, whether or not MarcStr took item 0.
        EXPECT_EQ(marc.RawMarc(), u"000abcde\r\n");
        EXPECT_EQ(marc.MarcStr(), c.recordTaken ? c.request.section(u'|', 0, 0) : oldRecord);

        // CreateInsertTag throws nothing for the same requests and yields an empty record.
        const TMARC created = TMARC::CreateInsertTag(c.request);
        EXPECT_EQ(created.RawMarc(), u"");
        EXPECT_EQ(created.GetTagItem(u"245", u"a", false), u"");
    }
}

} // namespace
