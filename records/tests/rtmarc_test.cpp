/*
 * Tests RTMARC, the record class that works on EncodedBytes, that is, bytes bound to a code page.
 * Its answers agree with TMARC on ASCII, match between UTF-8 and the Korean code page, and keep
 * multibyte characters whole. When it builds an exchange record, it counts lengths and positions
 * in bytes of the record's page. isoRecord writes the byte-counted exchange records the tests
 * read. The last tests cover insertion and a record whose leader is broken.
 */
#include "printers.h"
#include "records/rtmarc.h"
#include "records/tmarc.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Fields = QList<std::pair<QString, QString>>;

// An exchange record written the way a MARC file holds it: lengths and positions count the bytes
// of each field in the given code page. "$" and "%" stand for 0x1F and 0x1E.
QByteArray isoRecord(const Fields &fields, CodePage codePage)
{
    // Example: a single field "10$a도서관%" is 14 UTF-8 bytes. It gives the entry "245001400000",
    // base address 24 + 12 + 1 = 37, and record length 37 + 14 + 1 = 52.
    QByteArray directory, data;
    for (const auto &[tag, content] : fields) {
        QString raw = content;
        // QString::replace changes the string in place and returns it, so the two calls chain.
        raw.replace(u'$', QChar(0x1F)).replace(u'%', QChar(0x1E));
        // Lengths and positions are taken from these encoded bytes, so the same fields give
        // different numbers in each code page.
        const QByteArray bytes = codePage.encode(raw);
        directory += tag.toLatin1() + QByteArray::number(bytes.size()).rightJustified(4, '0') +
            QByteArray::number(data.size()).rightJustified(5, '0');
        data += bytes;
    }
    const qsizetype base = 24 + directory.size() + 1;
    return QByteArray::number(base + data.size() + 1).rightJustified(5, '0') + "nam  22" +
        QByteArray::number(base).rightJustified(5, '0') + " a 4500" + directory + '\x1E' + data + '\x1D';
}

const Fields hangulFields = {
    {u"001"_s, u"KMO202600001%"_s},
    {u"020"_s, u"  $a9788912345678 :$c15000%"_s},
    {u"049"_s, u"0 $lEM0000123$cc.2$f아동%"_s},
    {u"090"_s, u"  $a813.7$b김94ㄷ$c2%"_s},
    {u"245"_s, u"10$a도서관 이야기 /$d김도서 지음.%"_s},
    {u"260"_s, u"  $a서울 :$b똠방출판,$c[똠2026].%"_s},
    {u"650"_s, u" 0$a도서관$a역사.%"_s},
};

struct Expected {
    const char *tag;
    const char *sub;
    QString value;
};

// Some answers lose trailing punctuation yet keep the space before it. An absent subfield answers
// empty, and the two $a of 650 come joined by "|".
const QList<Expected> hangulAnswers = {
    {"020", "a", u"9788912345678"_s},
    {"020", "z", u""_s},
    {"245", "a", u"도서관 이야기 "_s},
    {"245", "d", u"김도서 지음."_s},
    {"260", "b", u"똠방출판"_s},
    {"260", "c", u"2026"_s},
    {"049", "f", u"아동"_s},
    {"090", "a", u"813.7"_s},
    {"090", "b", u"김94ㄷ"_s},
    {"090", "c", u"2"_s},
    {"049", "c", u"c.2"_s},
    {"049", "l", u"EM0000123"_s},
    {"650", "a", u"도서관|역사."_s},
};

TEST(RTMARC, AsciiRecordAnswersAsTMARCDoes)
{
    // The ASCII record has the same bytes in UTF-8 as in Latin-1.
    const RTMARC bytes = RTMARC::Create(EncodedBytes(example::exchange.toLatin1(), CodePage::utf8()));
    const TMARC text = TMARC::Create(example::exchange);
    EXPECT_EQ(bytes.RawMarc().toString(), example::lineForm);
    // 999 is absent from the record, and both classes must agree on that too.
    for (const char *tag : {"001", "020", "245", "999"}) {
        EXPECT_EQ(bytes.GetTagItem(tag, true).toString(), text.GetTagItem(QString::fromLatin1(tag), true));
        for (const char *sub : {"a", "c", "d", "b"}) {
            EXPECT_EQ(bytes.GetTagItem(tag, sub, false).toString(),
                      text.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(sub), false));
        }
    }
    // Building from the line form gives back the exact exchange bytes.
    const RTMARC fromLines = RTMARC::Create(EncodedBytes(example::lineForm.toLatin1(), CodePage::utf8()));
    EXPECT_EQ(fromLines.MarcStr().bytes(), example::exchange.toLatin1());
}

TEST(RTMARC, Utf8AndKoreanCodePageGiveTheSameAnswers)
{
    for (const CodePage codePage : {CodePage::utf8(), CodePage(CodePage::Korean)}) {
        SCOPED_TRACE(codePage.number());
        const QByteArray record = isoRecord(hangulFields, codePage);
        const RTMARC marc = RTMARC::Create(EncodedBytes(record, codePage));
        // MarcStr returns the record bytes exactly as given.
        EXPECT_EQ(marc.MarcStr().bytes(), record);
        for (const Expected &e : hangulAnswers) {
            const EncodedBytes value = marc.GetTagItem(e.tag, e.sub, false);
            // Every answer carries the record's code page.
            EXPECT_EQ(value.codePage(), codePage);
            EXPECT_EQ(value.toString(), e.value) << e.tag << " $" << e.sub;
        }
        // The true flag gives the subfield contents, each after a space, without tag, indicators
        // or codes; false gives the whole printable line.
        EXPECT_EQ(marc.GetTagItem("245", true).toString(), u" 도서관 이야기 / 김도서 지음."_s);
        EXPECT_EQ(marc.GetTagItem("260", false).toString(), u"260  $a서울 :$b똠방출판,$c[똠2026].%"_s);
    }
}

TEST(RTMARC, CharactersAreWholeWhereTheScanCountsCharacters)
{
    // Hangul indicators: the field query skips five characters, not five bytes; a Hangul subfield
    // code is skipped whole.
    for (const CodePage codePage : {CodePage::utf8(), CodePage(CodePage::Korean)}) {
        const RTMARC marc =
            RTMARC::Create(EncodedBytes::fromString(u"000nam a\r\n245가나$a제목$똠부제%\r\n", codePage));
        EXPECT_EQ(marc.GetTagItem("245", true).toString(), u" 제목 부제"_s);
        // The subfield code is passed already encoded in the record's page.
        EXPECT_EQ(marc.GetTagItem("245", codePage.encode(u"똠"), false).toString(), u"부제"_s);
    }
}

TEST(RTMARC, TMARCCutsAByteCountedRecordAtTheWrongPlaces)
{
    const Fields fields = {{u"001"_s, u"KMO1%"_s}, {u"245"_s, u"10$a도서관%"_s}, {u"260"_s, u"  $aSeoul%"_s}};
    const QByteArray record = isoRecord(fields, CodePage::utf8());
    const RTMARC bytes = RTMARC::Create(EncodedBytes(record, CodePage::utf8()));
    EXPECT_EQ(bytes.GetTagItem("245", "a", false).toString(), u"도서관"_s);
    EXPECT_EQ(bytes.GetTagItem("260", "a", false).toString(), u"Seoul"_s);

    // As 16-bit text each syllable is one unit, not three: 245 runs into 260, and 260 gets the rest.
    const TMARC text = TMARC::Create(QString::fromUtf8(record));
    EXPECT_EQ(text.GetTagItem(u"001", false), u"001KMO1%");
    // 245 declares 14 bytes, but its text is only 8 units, so the slice also takes six units of
    // 260: "  $aSe".
    EXPECT_EQ(text.GetTagItem(u"245", false), u"24510$a도서관%  $aSe"_s);
    EXPECT_EQ(text.GetTagItem(u"245", u"a", false), u"도서관  Se"_s);
    // 260's 10 declared units start six units late and run past its end, taking in the record
    // terminator.
    EXPECT_EQ(text.GetTagItem(u"260", false), u"260oul%&");
    // The shifted 260 line holds no "$", so $a answers empty.
    EXPECT_EQ(text.GetTagItem(u"260", u"a", false), u"");
}

TEST(RTMARC, KeepsCharactersTheKoreanCodePageLacks)
{
    // A rare Han character and a supplementary-plane one come back unchanged from a UTF-8 record.
    const QString title = u"丂𠀀 도서관 é"_s;
    const QByteArray record = isoRecord({{u"245"_s, u"10$a"_s + title + u"%"_s}}, CodePage::utf8());
    const RTMARC marc = RTMARC::Create(EncodedBytes(record, CodePage::utf8()));
    const EncodedBytes value = marc.GetTagItem("245", "a", false);
    // The answer's bytes are exactly the title's UTF-8 bytes.
    EXPECT_EQ(value.bytes(), title.toUtf8());
    EXPECT_EQ(value.toString(), title);
}

TEST(RTMARC, BuildingCountsTheBytesOfTheLineFormsCodePage)
{
    const QString lines = u"000nam a\r\n24510$a도서관 이야기%\r\n650 0$a똠%\r\n"_s;
    struct Case {
        CodePage codePage;
        QByteArray leader;
        QByteArray directory;
    };
    // In UTF-8, 245 is 2 + 2 + 9 + 1 + 9 + 1 = 24 bytes and 650 is 2 + 2 + 3 + 1 = 8. With base
    // address 24 + 24 + 1 = 49, the length is 49 + 24 + 8 + 1 = 82. In the Korean page each
    // syllable takes two bytes, giving 18, 7 and 75.
    const Case cases[] = {
        {CodePage::utf8(), "00082nam  2200049 a 4500", "245002400000650000800024"},
        {CodePage(CodePage::Korean), "00075nam  2200049 a 4500", "245001800000650000700018"},
    };
    for (const Case &c : cases) {
        const RTMARC marc = RTMARC::Create(EncodedBytes::fromString(lines, c.codePage));
        const QByteArray record = marc.MarcStr().bytes();
        EXPECT_EQ(marc.MarcStr().codePage(), c.codePage);
        EXPECT_EQ(record.left(24), c.leader);
        EXPECT_EQ(record.mid(24, 24), c.directory);
        // The length field matches the number of bytes actually written.
        EXPECT_EQ(record.size(), record.left(5).toInt());
        // Reading the built record back yields the same line form.
        const RTMARC back = RTMARC::Create(marc.MarcStr());
        EXPECT_EQ(back.RawMarc(), marc.RawMarc());
        EXPECT_EQ(back.RawMarc().toString(), lines);
    }
}

TEST(RTMARC, InsertingKeepsTheRecordsEncoding)
{
    const QByteArray record = isoRecord(hangulFields, CodePage::utf8());
    const RTMARC marc =
        RTMARC::CreateInsertTag(EncodedBytes(record + u"|100|1| |$a김도서"_s.toUtf8(), CodePage::utf8()));
    // Insertion changes only the line form; MarcStr keeps the original bytes.
    EXPECT_EQ(marc.MarcStr().bytes(), record);
    EXPECT_EQ(marc.GetTagItem("100", "a", false).toString(), u"김도서"_s);
    EXPECT_EQ(marc.GetTagItem("245", "a", false).toString(), u"도서관 이야기 "_s);
    const QStringList lines = marc.RawMarc().toString().split(u"\r\n"_s);
    // Ten pieces: the leader line, eight fields including 100, and the empty rest after the final
    // CRLF.
    ASSERT_EQ(lines.size(), 10);
    // Index 5 comes after 001, 020, 049 and 090, the fields with lower tags.
    EXPECT_EQ(lines[5], u"1001 $a김도서%"_s);
}

TEST(RTMARC, BrokenRecordAnswersEmptyTexts)
{
    QByteArray broken = isoRecord(hangulFields, CodePage::utf8());
    // Byte 14 lies inside the five-digit base address at offsets 12 to 16, so the leader no longer
    // reads.
    broken[14] = 'x'; // base address
    const RTMARC marc = RTMARC::Create(EncodedBytes(broken, CodePage::utf8()));
    EXPECT_EQ(marc.MarcStr().bytes(), broken);
    // Create keeps the bytes but answers empty, whereas setMarcStr throws on the same record.
    EXPECT_TRUE(marc.RawMarc().isEmpty());
    EXPECT_TRUE(marc.GetTagItem("245", "a", false).isEmpty());
    RTMARC assigned;
    EXPECT_THROW(assigned.setMarcStr(EncodedBytes(broken, CodePage::utf8())), MarcError);
}

} // namespace
