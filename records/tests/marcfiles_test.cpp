// Real MARC files from other projects' suites, many broken on purpose, and hand-made hostile
// records: every one goes through Create, CreateInsertTag and every query of both classes.

#include "records/marctext.h"
#include "printers.h"
#include "records/rtmarc.h"
#include "records/tmarc.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records by their five-digit length fields, as a MARC file is walked; a length that is no number
// or zero ends the walk.
QList<QByteArray> splitRecords(const QByteArray &file)
{
    QList<QByteArray> records;
    qsizetype pos = 0;
    // A length field needs five bytes; if fewer are left at the end, they are ignored.
    while (pos + 5 <= file.size()) {
        bool ok = false;
        const int length = file.mid(pos, 5).toInt(&ok);
        // The digit check holds the length field to five ASCII digits, whatever toInt accepts. A
        // zero length would leave pos unchanged and loop forever, so length <= 0 ends the walk as
        // well.
        if (!ok || length <= 0 || !IsDigitsOnly(QByteArrayView(file).sliced(pos, 5)))
            break;
        // mid stops at the end of the file, so a last record claiming more than remains is taken
        // short, and the loop then ends. For example, 100 bytes with length 150 at offset 0 give
        // one 100-byte record.
        records.append(file.mid(pos, length));
        pos += length;
    }
    return records;
}

// The empty strings probe queries with a blank tag or subfield code.
const char *const tags[] = {"000", "001", "020", "049", "090", "245", "260", "300", "650", "653", "999", ""};
const char *const subs[] = {"a", "b", "c", "d", "f", "l", "z", ""};

// Asks everything; returns the 245 $a answer.
QString askAll(const TMARC &marc)
{
    // The answers are thrown away; the calls only have to return.
    for (const char *tag : tags) {
        marc.GetTagItem(QString::fromLatin1(tag), true);
        for (const char *sub : subs) {
            marc.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(sub), false);
            marc.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(sub), true);
        }
    }
    return marc.GetTagItem(u"245", u"a", false);
}

QString askAll(const RTMARC &marc)
{
    for (const char *tag : tags) {
        // The byte class is asked with the char literals as they stand.
        marc.GetTagItem(tag, true);
        for (const char *sub : subs) {
            marc.GetTagItem(tag, sub, false);
            marc.GetTagItem(tag, sub, true);
        }
    }
    // toString decodes the answer in its code page.
    return marc.GetTagItem("245", "a", false).toString();
}

// What the label window would see from the record as bytes, plus every other way in.
QString throughEverything(const QByteArray &record)
{
    // Only the UTF-8 byte reading supplies the returned answer; the other five readings are run
    // for their queries alone.
    const QString answer = askAll(RTMARC::Create(EncodedBytes(record, CodePage::utf8())));
    askAll(RTMARC::Create(EncodedBytes(record, CodePage(CodePage::Korean))));
    // The insert request is appended to the raw bytes, so the inserted field follows whatever
    // broken data the record holds.
    askAll(RTMARC::CreateInsertTag(EncodedBytes(record + "|049| | |$lEM1", CodePage::utf8())));
    askAll(TMARC::Create(QString::fromUtf8(record)));
    // fromLatin1 keeps one character per byte, so byte-counted lengths and positions land where
    // RTMARC sees them. fromUtf8 above does not keep them for multibyte text.
    askAll(TMARC::Create(QString::fromLatin1(record)));
    askAll(TMARC::CreateInsertTag(QString::fromLatin1(record) + u"|100|1| |$aX"_s));
    return answer;
}

TEST(MarcRealFiles, EveryTestFileGoesThroughEveryQuery)
{
    QUENDA_REQUIRE_TESTDATA();
    const QDir folder(testData(u"marc"_s));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    // At least ten files must be present, so an empty folder fails rather than passing with
    // nothing read.
    ASSERT_GE(names.size(), 10) << folder.path().toStdString();
    int records = 0;
    for (const QString &name : names) {
        // Files ending in .md are left out of the walk.
        if (name.endsWith(u".md"))
            continue;
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The whole file is also fed as one record, so the later records sit behind the first
        // one's terminator.
        throughEverything(bytes); // the whole file as one record
        for (const QByteArray &record : splitRecords(bytes)) {
            throughEverything(record);
            ++records;
        }
    }
    // Across all files, more than fifty records must have been split out.
    EXPECT_GT(records, 50);
}

TEST(MarcRealFiles, CleanFilesAnswerTheirTitles)
{
    QUENDA_REQUIRE_TESTDATA();
    const QString folder = testData(u"marc/"_s);
    QFile camel(folder + u"perl_camel.usmarc"_s);
    ASSERT_TRUE(camel.open(QIODevice::ReadOnly));
    const QList<QByteArray> records = splitRecords(camel.readAll());
    // By its length fields, the file splits into exactly ten records.
    ASSERT_EQ(records.size(), 10);
    EXPECT_EQ(throughEverything(records[0]), u"ActivePerl with ASP and ADO "_s);
    EXPECT_EQ(throughEverything(records[9]), u"Cross-platform Perl "_s);
    const RTMARC first = RTMARC::Create(EncodedBytes(records[0], CodePage::utf8()));
    EXPECT_EQ(first.GetTagItem("020", "a", false).toString(), u"0471383147"_s);
    EXPECT_EQ(first.GetTagItem("260", "c", false).toString(), u"2000"_s);

    QFile korean(folder + u"kormarcxml_book_utf8.mrc"_s);
    ASSERT_TRUE(korean.open(QIODevice::ReadOnly));
    // The Korean file is read whole, without splitting, as one record.
    const RTMARC book = RTMARC::Create(EncodedBytes(korean.readAll(), CodePage::utf8()));
    EXPECT_EQ(book.GetTagItem("245", "a", false).toString(), u"도서관 데이터"_s);
    EXPECT_EQ(book.GetTagItem("245", "b", false).toString(), u"한글 漢字 XML"_s);
    EXPECT_EQ(book.GetTagItem("260", "b", false).toString(), u"예시출판사"_s);
}

// The 245 line after reading the record as an exchange record, whatever its first bytes are.
QString exchangeLine245(const QByteArray &record)
{
    RTMARC bytes;
    TMARC text;
    // A throw from either setMarcStr is swallowed, so an unreadable record is still queried, and
    // the two classes must then give the same 245 line.
    try {
        bytes.setMarcStr(EncodedBytes(record, CodePage::utf8()));
    } catch (const MarcError &) { }
    try {
        // Latin-1 gives the text class one character per byte, matching the byte offsets RTMARC
        // counts.
        text.setMarcStr(QString::fromLatin1(record));
    } catch (const MarcError &) { }
    const QString answer = bytes.GetTagItem("245", false).toString();
    EXPECT_EQ(text.GetTagItem(u"245", false), answer);
    return answer;
}

TEST(MarcFiles, HostileRecords)
{
    struct Case {
        const char *what;
        QByteArray record;
        QString line245;
    };
    // With base address 37, an entry starting at 10000 gives only the tag. A length of 9999 from 0
    // is cut to "abc" plus the record terminator, shown as "&". A start of "-0001" begins one byte
    // before the data, at the 0x1E that closes the directory, so its three bytes print as "%ab".
    // Leading blanks in the numbers are read; trailing ones are not.
    const Case cases[] = {
        {"length 99,999 on 27 bytes", "99999nam  2299999 a 4500245", u""_s},
        {"entry past the end",
         QByteArray("00050nam  2200037 a 4500245999910000\x1E"
                    "abc\x1D"),
         u"245"_s},
        {"field longer than the record",
         QByteArray("00050nam  2200037 a 4500245999900000\x1E"
                    "abc\x1D"),
         u"245abc&"_s},
        {"base address below 25",
         QByteArray("00040nam  2200010 a 4500245000300000\x1E"
                    "ab\x1E\x1D"),
         u""_s},
        {"base address 0",
         QByteArray("00040nam  2200000 a 4500245000300000\x1E"
                    "ab\x1E\x1D"),
         u""_s},
        {"blanks before numbers",
         QByteArray("   41nam  22   37 a 4500245 003    0\x1E"
                    "ab\x1E\x1D"),
         u"245ab%"_s},
        {"blanks after numbers",
         QByteArray("41   nam  2237   a 4500245 003    0\x1E"
                    "ab\x1E\x1D"),
         u""_s},
        {"negative position",
         QByteArray("00041nam  2200037 a 45002450003-0001\x1E"
                    "ab\x1E\x1D"),
         u"245%ab"_s},
        {"short directory piece",
         QByteArray("00041nam  2200030 a 45002450\x1E"
                    "ab\x1E\x1D"),
         u""_s},
        {"all field terminators", QByteArray(5000, '\x1E'), u""_s},
        {"all record terminators", QByteArray(30, '\x1D'), u""_s},
        {"digits only", QByteArray(100000, '9'), u""_s},
        {"leader only", "00024nam  2200025 a 4500", u""_s},
        {"nothing after the type", "00006a", u""_s},
        {"empty", QByteArray(), u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        throughEverything(c.record);
        // The returned answer is not checked here; only the exchange-record reading of the 245
        // line is compared.
        EXPECT_EQ(exchangeLine245(c.record), c.line245);
    }
}

TEST(MarcFiles, OverlappingEntriesStayBounded)
{
    // Every entry of a long directory points at the whole data area: the line form
    // repeats it, bounded by the record's own numbers.
    const int entries = 2000;
    QByteArray directory;
    for (int i = 0; i < entries; ++i)
        directory += "245999900000";
    const QByteArray body = directory + '\x1E' + QByteArray(5000, 'x') + '\x1D';
    // With 2000 entries, the directory is 24000 bytes, the base address is 24 + 24000 + 1 = 24025,
    // and the length is 24025 + 5001 = 29026, which still fits in five digits.
    const QByteArray record = QByteArray::number(24 + body.size()) + "nam  22" +
        QByteArray::number(24 + directory.size() + 1) + " a 4500" + body;
    ASSERT_EQ(record.left(5).toInt(), record.size());
    const RTMARC marc = RTMARC::Create(EncodedBytes(record, CodePage::utf8()));
    // The 245 answer is the three-character tag plus 5000 filler bytes, not 9999.
    EXPECT_EQ(marc.GetTagItem("245", false).size(), 3 + 5000);
    // The line form is the 10-character leader line plus, for each entry, the tag, 5000 bytes and
    // CRLF: 10 + 2000 × 5005 = 10,010,010 characters.
    EXPECT_EQ(marc.RawMarc().size(), 10 + entries * (3 + 5000 + 2));
}

} // namespace
