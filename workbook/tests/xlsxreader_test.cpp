// The .xlsx reader on packages written here part by part: what other writers do (prefixes, Strict
// namespaces, inline strings, rows and cells without r=), and hostile or damaged packages.
#include "workbook/sheetreader.h"
#include "workbook/xlsx/xlsxcells.h"
#include "referencereader.h"
#include "testsupport/workbookfixtures.h"
#include "workbook/xlsx/xlsxreader.h"
#include "workbook/xlsx/xlsxsharedstrings.h"
#include "zipbuilder.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Collects what one read gives: the result of readData, the reader's error text, each handed-out
// row as its zero-based row index with its cell texts, and the last row count passed to the size
// handler, which stays -1 when the handler is never called.
struct Result {
    bool ok = false;
    QString error;
    QList<QPair<int, QStringList>> rows;
    int sizeHint = -1;
};

// Reads a package held in memory through SheetReader and records every row in a Result. The row
// callback always returns true, so reading goes on to the end of the sheet. With the default limit
// of 0, the 8 MiB worksheet in StopsAZipBombAtTheSizeCap is read; with a limit of 1 MiB it is
// refused.
Result readBytes(const QByteArray &bytes, qint64 partSizeLimit = 0)
{
    Result r;
    SheetReader reader;
    reader.setPartSizeLimit(partSizeLimit);
    // The handler and the row callback capture r by reference, so they are valid only while this
    // function runs.
    reader.setSizeHandler([&](int rows) { r.sizeHint = rows; });
    r.ok = reader.readData(bytes, [&](int row, const QStringList &cells) {
        r.rows.append({row, cells});
        return true;
    });
    // The error text is taken whether the read succeeded or not; tests print it to explain a
    // failed assertion.
    r.error = reader.errorString();
    return r;
}

// Lets a test give only the row markup and the optional shared strings XML; workbookParts puts
// them into a complete package and makeZip packs it.
Result readSheet(const QByteArray &sheetData, const QByteArray &sharedStrings = {})
{
    return readBytes(makeZip(workbookParts(sheetData, sharedStrings)));
}

} // namespace

TEST(XlsxReader, ReadsCellsOfEveryType)
{
    // A1 uses shared string 0. B1 is absent, so it reads as an empty text. C1 is an inline string
    // whose two runs join to "inline", and its phonetic rPh run is left out.
    const Result r = readSheet(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" "
        "t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r>"
        "<rPh><t>phon</t></rPh></is></c></row>"
        "<row><c><v>9788912345678</v></c><c s=\"1\"><v>43114</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c>"
        "<c t=\"str\"><f>A1</f><v> text </v></c><c t=\"d\"><v>2018-01-14T00:00:00Z</v></c></row>"
        "<row r=\"5\"><c r=\"B5\"><v>1.5E-7</v></c></row>");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0].second, (QStringList{"ISBN", "", "inline"}));
    EXPECT_EQ(r.rows[1].first, 1); // a row without r= follows the one before
    // Style 1 turns serial 43114 into 2018-01-14. A boolean 1 gives TRUE, an error value is kept
    // as written, a str formula result loses its outer blanks, and a t="d" ISO timestamp at
    // midnight is cut to its date.
    EXPECT_EQ(r.rows[1].second, (QStringList{"9788912345678", "2018-01-14", "TRUE", "#N/A", "text", "2018-01-14"}));
    EXPECT_EQ(r.rows[2].first, 4);
    // 1.5E-7 is written out without an exponent. Column A of that row was never given, so it reads
    // as an empty text.
    EXPECT_EQ(r.rows[2].second, (QStringList{"", "0.00000015"}));
}

TEST(XlsxReader, SharedStringsJoinRunsAndLeaveOutPhoneticRuns)
{
    // Index 1 picks the second si. Its runs join as "도서" plus the preserved " 명", while its rPr
    // formatting, rPh text and phoneticPr add nothing.
    const Result r =
        readSheet("<row><c t=\"s\"><v>1</v></c></row>",
                  "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si>"
                  "<si><r><rPr><b/></rPr><t>도서</t></r><r><t xml:space=\"preserve\"> 명</t></r>"
                  "<rPh sb=\"0\" eb=\"1\"><t>と</t></rPh><phoneticPr fontId=\"1\"/></si></sst>");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].second, QStringList{"도서 명"});
}

TEST(XlsxReader, ReadsStrictNamespacesAndPrefixes)
{
    QList<QPair<QString, QByteArray>> parts = workbookParts({});
    const QByteArray strict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    // Part 2 is replaced by a Strict workbook whose elements carry the x: prefix. Its date1904
    // setting moves serial 1 with date style 1 to 1904-01-02, not to a day in 1900.
    parts[2].second = "<x:workbook xmlns:x=\"" + strict +
        "\" xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\">"
        "<x:workbookPr date1904=\"true\"/><x:sheets><x:sheet name=\"A\" sheetId=\"1\" "
        "r:id=\"rId1\"/></x:sheets></x:workbook>";
    parts[6].second = "<x:worksheet xmlns:x=\"" + strict +
        "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" s=\"1\"><x:v>1</x:v></x:c>"
        "</x:row></x:sheetData></x:worksheet>";
    const Result r = readBytes(makeZip(parts));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].second, QStringList{"1904-01-02"});
}

TEST(XlsxReader, RefusesHostileAndDamagedPackagesWithAReason)
{
    // Two entities, b expanding to six copies of a, are enough to be refused for the DTD itself,
    // before any text is expanded.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&b;</t></si></sst>";
    QByteArray truncated = makeZip(workbookParts("<row><c><v>1</v></c></row>"));
    // Cutting the package to half its size leaves it without the end of the zip, which must read
    // as damaged.
    truncated.truncate(truncated.size() / 2);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"entity declarations", makeZip(workbookParts("<row><c t=\"s\"><v>0</v></c></row>", laughs)), "DTD"},
        {"shared string index out of range", makeZip(workbookParts("<row><c t=\"s\"><v>7</v></c></row>")),
         "공유 문자열 7"},
        {"negative shared string index", makeZip(workbookParts("<row><c t=\"s\"><v>-1</v></c></row>")), "공유 문자열"},
        {"cell reference past the last column", makeZip(workbookParts("<row><c r=\"ZZZZ1\"><v>1</v></c></row>")),
         "셀 위치"},
        {"row number past the last row", makeZip(workbookParts("<row r=\"99999999\"><c><v>1</v></c></row>")),
         "행 번호"},
        {"broken XML", makeZip(workbookParts("<row><c><v>1</c></row>")), "손상"},
        {"cut zip", truncated, "손상"},
        {"zip signature only", QByteArray("PK\x03\x04garbage", 11), "손상"},
        {"no workbook part", makeZip({{"hello.txt", "hi"}}), "통합 문서"},
    };
    // Every case must fail, and its error must contain the listed fragment. The fragments match
    // the parseReference limits: ZZZZ is past column XFD, and 99999999 is past row 1048576.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = readBytes(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << r.error.toStdString();
    }
}

TEST(XlsxReader, ADimensionOfAMillionColumnsIsOnlyAHint)
{
    const Result r = readBytes(makeZip([] {
        auto parts = workbookParts({});
        // The dimension ref gives the size handler its row count, 1048576, but creates no rows or
        // columns. Only B2 comes out, as row index 1 with an empty column A.
        parts[6].second = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"2\"><c r=\"B2\"><v>5</v></c></row>"
                          "</sheetData></worksheet>";
        return parts;
    }()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sizeHint, 1048576);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].second, (QStringList{"", "5"}));
}

TEST(XlsxReader, AHugeAttributeValueDoesNotHurt)
{
    const QByteArray huge(1024 * 1024, '9');
    // Both s and t hold 1 MiB of digits, and the read must still succeed.
    const Result r = readSheet("<row><c s=\"" + huge + "\" t=\"" + huge + "\"><v>1</v></c></row>");
    EXPECT_TRUE(r.ok) << r.error.toStdString();
}

TEST(XlsxReader, StopsAZipBombAtTheSizeCap)
{
    // A worksheet that inflates a thousandfold, past a cap lowered to keep the test small.
    const QByteArray filler(8 * 1024 * 1024, ' ');
    // Eight MiB of blanks after the row compress to under 100 KiB, so only the inflated size can
    // trip the cap.
    const QByteArray package = makeZip(workbookParts("<row><c><v>1</v></c></row>" + filler));
    EXPECT_LT(package.size(), 100 * 1024);
    EXPECT_TRUE(readBytes(package).ok);
    const Result r = readBytes(package, 1024 * 1024);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("너무 큽니다"))) << r.error.toStdString();
}

// Text nested a million elements deep, in a shared string and in a cell value: read on a thread
// with the stack a Windows thread gets by default, never a crash. The shared string's text is
// gathered through every level; the sheet's quick scanner takes a value's text up to its first tag.
TEST(XlsxReader, TextNestedAMillionDeepIsReadOnASmallStack)
{
    const int levels = 1000000;
    const QByteArray open = QByteArray("<x>").repeated(levels), close = QByteArray("</x>").repeated(levels);
    const struct {
        const char *name;
        QByteArray sheet, sharedStrings;
        QStringList rows;
    } cases[] = {
        {"shared string", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + open + "deep" + close +
             "</t></si></sst>",
         {QStringLiteral("deep")}},
        {"value", "<row r=\"1\"><c r=\"A1\"><v>" + open + "7" + close + "</v></c></row>", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Result r;
        // The read runs on a thread whose stack is set to 1 MiB before start. r is filled by
        // reference and read only after wait returns.
        std::unique_ptr<QThread> thread(QThread::create([&] { r = readSheet(c.sheet, c.sharedStrings); }));
        thread->setStackSize(1024 * 1024);
        thread->start();
        // A read that has not finished after 60 seconds fails the test rather than hanging it.
        ASSERT_TRUE(thread->wait(60000));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        QStringList first;
        for (const auto &row : r.rows)
            first << row.second.value(0);
        // In the value case, the text before the value's first tag is empty, so the row holds no
        // texts and no row is handed out.
        EXPECT_EQ(first, c.rows);
    }
}

TEST(XlsxReader, ParsesCellReferences)
{
    int column = -1, row = -1;
    // References give zero-based positions: A1 is column 0, and XFD1048576 is column 16383, row
    // 1048575.
    EXPECT_TRUE(XlsxCells::parseReference("A1", &column, &row));
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(XlsxCells::parseReference("XFD1048576", &column, &row));
    EXPECT_EQ(column, 16383);
    EXPECT_EQ(row, 1048575);
    // The refused references are an empty one, a letter or a digit alone, row 0, column XFE past
    // XFD, row 1048577, a sign, four letters, and letters after the row.
    for (const char *bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A-1", "AAAA1", "A1B"})
        EXPECT_FALSE(XlsxCells::parseReference(bad, &column, &row)) << bad;
}

TEST(XlsxReaderRealFiles, ScannerAndXmlReaderGiveTheSameRows)
{
    // The fixtures always; the workbooks of the test data when it is there.
    QStringList files;
    const QDir data(testData(QStringLiteral("xls")));
    for (const QString &name : data.entryList({QStringLiteral("*.xlsx")}))
        files << data.filePath(name);
    // broken.xlsx is included so that the two readers are also compared on a file that ends in an
    // error.
    for (const char *name : {"books.xlsx", "below.xlsx", "notitle.xlsx", "broken.xlsx"})
        files << fixture(QString::fromLatin1(name));
    // Hand-made sheets with what a scanner can trip on.
    const QList<QByteArray> sheets = {
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[a<b]]>&amp;&#xAC00;&#44032;\r\nz</t></is></c>"
        "<!-- a comment --><c r=\"B1\" t=\"str\"><f>1&lt;2</f><v>x&quot;y</v></c><c r=\"C1\"/><c "
        "r=\"D1\"><v/></c></row>"
        "<row r=\"2\"/><row r=\"3\" spans='1:2'><c r='A3' s='1'><v> 43114 </v></c></row>",
        "<row><c><v>1</v></c></row><row r=\"1\"><c><v>2</v></c></row>", // out of order
        "<row><c t=\"s\"><v>5</v></c></row>", // no such shared string
    };
    QTemporaryDir dir;
    for (int i = 0; i < sheets.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("made%1.xlsx").arg(i));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // f is closed when the loop body ends, so its bytes are on disk before the comparison loop
        // opens the file again.
        f.write(makeZip(workbookParts(sheets[i])));
        files << path;
    }
    for (const QString &path : std::as_const(files)) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        SheetRows results[2];
        // Pass 0 uses the reader's default path, and pass 1 forces the XML reader alone. A false
        // return from read stores the error text for that pass.
        for (int pass = 0; pass < 2; ++pass) {
            XlsxReader reader;
            reader.setXmlReaderOnly(pass == 1);
            if (!reader.read(bytes, 0, {}, [&](int row, const QStringList &cells) {
                    results[pass].rows.append({row, cells});
                    return true;
                }))
                results[pass].error = reader.errorString();
        }
        EXPECT_EQ(compareRows(results[0], results[1]).toStdString(), "");
        // Only whether an error happened must agree, not its wording.
        EXPECT_EQ(results[0].error.isEmpty(), results[1].error.isEmpty())
            << results[0].error.toStdString() << " / " << results[1].error.toStdString();
    }
}

// Durations as LibreOffice and Excel write them: elapsed-time formats read as hours past 24, never
// as a date in January 1900.
TEST(XlsxReader, ElapsedTimeFormatsReadAsDurations)
{
    // Styles 1 to 5 point through cellXfs to the custom formats 164, 165 and 166, then to built-in
    // 46 and built-in 14.
    auto parts = workbookParts("<row><c s=\"1\"><v>1</v></c><c s=\"2\"><v>12.3</v></c><c s=\"3\"><v>0.0625</v></c>"
                               "<c s=\"4\"><v>1.5</v></c><c s=\"5\"><v>1</v></c></row>");
    for (auto &part : parts) {
        if (part.first == QLatin1String("xl/styles.xml"))
            part.second =
                "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"[HH]\"/>"
                "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm:ss\"/><numFmt numFmtId=\"166\" formatCode=\"[mm]:ss\"/>"
                "</numFmts><cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
                "<xf numFmtId=\"166\"/><xf numFmtId=\"46\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    }
    const Result r = readBytes(makeZip(parts));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1);
    // Every elapsed-time cell comes out as hours:mm:ss. One day under [HH] is 24:00:00, 12.3 days
    // are 295.2 hours, or 295:12:00, and 0.0625 day is 1.5 hours, or 1:30:00, even under [mm]:ss.
    // 1.5 under 46 is 36:00:00, and date format 14 still turns 1 into 1900-01-01.
    EXPECT_EQ(r.rows[0].second, (QStringList{"24:00:00", "295:12:00", "1:30:00", "36:00:00", "1900-01-01"}));
}

namespace {

// Endless bytes after a zip signature, as a pipe from a runaway program gives them.
class EndlessZip : public QIODevice
{
public:
    // The device opens itself, so a reader can pull bytes from it straight away.
    EndlessZip() { open(QIODevice::ReadOnly); }
    // Being sequential, the device gives no size a reader could check before reading.
    bool isSequential() const override { return true; }

protected:
    // Each request is filled in full with zeros, except that the first four bytes of the whole
    // stream are the zip signature. For a first request of 16384 bytes, bytes 0 to 3 are
    // PK\x03\x04, the rest are zero, and m_given becomes 16384. Later requests are all zeros, and
    // no request ever ends the stream.
    qint64 readData(char *data, qint64 maxSize) override
    {
        std::memset(data, 0, size_t(maxSize));
        for (qint64 i = 0; i < maxSize && m_given + i < 4; ++i)
            data[i] = "PK\x03\x04"[m_given + i];
        m_given += maxSize;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Counts every byte handed out so far; only while it is below 4 does the signature reach the
    // buffer.
    qint64 m_given = 0;
};

} // namespace

TEST(XlsxReader, SharedStringsAreKeptCompactlyAndCapped)
{
    XlsxSharedStrings strings{QStringLiteral("ISBN"), QString(), QStringLiteral("도서명")};
    EXPECT_EQ(strings.size(), 3);
    EXPECT_EQ(strings.at(0), QStringLiteral("ISBN"));
    EXPECT_TRUE(strings.at(1).isEmpty());
    EXPECT_EQ(strings.at(2), QStringLiteral("도서명"));
    // An index past the end gives an empty text, not an error.
    EXPECT_TRUE(strings.at(3).isEmpty()) << "out of range";

    XlsxSharedStrings full;
    for (qsizetype i = 0; i < XlsxSharedStrings::MaxCount; ++i)
        ASSERT_TRUE(full.append({}));
    // Once MaxCount strings are held, append returns false and the size stays at MaxCount.
    EXPECT_FALSE(full.append(u"one too many"));
    EXPECT_EQ(full.size(), XlsxSharedStrings::MaxCount);

    // Many strings, most of them empty, still answer by index.
    QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Of the 100000 entries, only those whose index leaves 7 after division by 1000 have text.
    // Index 99007 is 99·1000+7, so it reads s99007.
    for (int i = 0; i < 100000; ++i)
        sst += i % 1000 == 7 ? "<si><t>s" + QByteArray::number(i) + "</t></si>" : QByteArray("<si/>");
    sst += "</sst>";
    const Result r = readSheet(R"(<row r="1"><c r="A1" t="s"><v>99007</v></c></row>)", sst);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows.value(0).second, (QStringList{QStringLiteral("s99007")}));
}

TEST(XlsxReader, EveryInputIsReadUnderTheSizeCap)
{
    EndlessZip pipe;
    QByteArray bytes;
    QString error;
    // With a 4 MiB cap, readWhole gives up on the endless device with the size error instead of
    // reading forever.
    EXPECT_FALSE(SheetReader::readWhole(pipe, &bytes, &error, 4 * 1024 * 1024));
    EXPECT_TRUE(error.contains(QStringLiteral("너무 큽니다"))) << error.toStdString();

    // A device that never ends and holds no workbook is refused after its first bytes.
    SheetReader reader;
    // /dev/zero starts without the zip signature, so readFile refuses it after its first bytes,
    // with an error containing the text checked below.
    EXPECT_FALSE(reader.readFile(QStringLiteral("/dev/zero"), [](int, const QStringList &) { return true; }));
    EXPECT_TRUE(reader.errorString().contains(QStringLiteral("아닙니다"))) << reader.errorString().toStdString();
}
