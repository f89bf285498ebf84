/*
 * Writes SheetTable contents as .xls through BiffWriter and checks the result with outside
 * readers: the IndependentReaders dump and summary, plus ssconvert and LibreOffice CSV output
 * where those programs are installed. It also tests SheetTable::plainNumber directly, since that
 * decides which texts become number cells. The sample table mixes text cells, fills, font styles
 * and numeric-looking texts that must stay text. A full 65536-row sheet exercises the compound
 * file's DIFAT chain, and a one-cell sheet checks that the stream is padded to at least 4096
 * bytes.
 */
#include "workbook/biff/biffwriter.h"
#include "workbook/cfb/cfbreader.h"
#include "testsupport/independentreaders.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace IndependentReaders;

void save(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A work list as the windows write it: titles, an ISBN column of text cells, grey call-number
// columns, a yellow marked row, a bold red cell.
SheetTable sampleTable()
{
    // Each addFormat returns the index that a cell stores; index 0, the plain format, exists from
    // construction.
    SheetTable t;
    SheetCellFormat isbn;
    isbn.textCell = true;
    SheetCellFormat grey;
    grey.background = QColor(0xA4, 0xA0, 0xA0);
    grey.align = SheetCellFormat::Align::Center;
    SheetCellFormat yellow;
    yellow.background = QColor(0xFF, 0xFF, 0x00);
    // Setting textCell on a copy of yellow makes a distinct format, so a yellow ISBN gets its own
    // index instead of sharing yellow's.
    SheetCellFormat yellowIsbn = yellow;
    yellowIsbn.textCell = true;
    SheetCellFormat boldRed;
    boldRed.bold = true;
    boldRed.foreground = QColor(0xFF, 0x00, 0x00);
    SheetCellFormat italicBlue;
    italicBlue.italic = true;
    italicBlue.foreground = QColor(0x00, 0x00, 0xFF);
    const quint32 fi = t.addFormat(isbn), fg = t.addFormat(grey), fy = t.addFormat(yellow),
                  fyi = t.addFormat(yellowIsbn), fb = t.addFormat(boldRed), fit = t.addFormat(italicBlue);
    // Pixel widths; the width check below expects column 2's 200 pixels back within one pixel.
    t.columnWidths = {35, 110, 200, 114};
    t.rows.push_back({{QStringLiteral("No"), 0},
                      {QStringLiteral("ISBN"), fi},
                      {QStringLiteral("도서명"), 0},
                      {QStringLiteral("별치기호(049$f)"), fg}});
    // "0012345" must stay text, because plainNumber refuses a leading zero.
    t.rows.push_back({{QStringLiteral("1"), 0},
                      {QStringLiteral("9788936433598"), fi},
                      {QStringLiteral("소년이 온다"), 0},
                      {QStringLiteral("0012345"), fg}});
    // The empty text is written as a blank cell that still carries the yellow fill.
    t.rows.push_back({{QStringLiteral("2"), fy},
                      {QStringLiteral("9788954651134"), fyi},
                      {QStringLiteral("15000"), fb},
                      {QString(), fy}});
    // Pairs real numbers (-3, 2.5) with texts that must stay texts in plain-format cells: a
    // leading plus sign and a thousands comma.
    t.rows.push_back({{QStringLiteral("-3"), 0},
                      {QStringLiteral("2.5"), fit},
                      {QStringLiteral("+5"), 0},
                      {QStringLiteral("1,000"), 0}});
    return t;
}

TEST(SheetTableTest, TextsThatANumberCellWouldChangeStayTexts)
{
    // Each case gives the text, whether plainNumber accepts it, and the value it must yield.
    // "1234567890123456" has 16 significant digits, one too many, and "１２" uses full-width digits,
    // which fall outside '0' to '9'.
    const struct {
        const char *text;
        bool number;
        double value;
    } cases[] = {
        {"1", true, 1},
        {"2018", true, 2018},
        {"15000", true, 15000},
        {"-3", true, -3},
        {"2.5", true, 2.5},
        {"0", true, 0},
        {"0.05", true, 0.05},
        {"9788936433598", true, 9788936433598.0},
        {"123456789012345", true, 123456789012345.0},
        {"1234567890123456", false, 0},
        {"0012345", false, 0},
        {"+5", false, 0},
        {"1,000", false, 0},
        {"2.50", false, 0},
        {"1e5", false, 0},
        {" 7", false, 0},
        {"7 ", false, 0},
        {"-0", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"2.", false, 0},
        {".5", false, 0},
        {"89-7", false, 0},
        {"１２", false, 0},
    };
    for (const auto &c : cases) {
        const auto v = SheetTable::plainNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.number) << c.text;
        // Values are compared only for texts that are accepted.
        if (v && c.number) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(BiffWriterTest, IndependentReadersSeeCellsTypesAndFormats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xls"));
    save(path, BiffWriter::workbookFile(sampleTable(), QStringLiteral("ResultSheet")));

    // Each cell comes back as an array: kind at 0 (n, s or b), value at 1, fill colour at 2, font
    // colour at 3, bold at 4, italic at 5 and number format at 6.
    const QJsonObject d = dump(path);
    EXPECT_EQ(sheetNames(d), QStringList{QStringLiteral("ResultSheet")});
    const QJsonArray rows = sheetRows(d, QStringLiteral("ResultSheet"));
    ASSERT_EQ(rows.size(), 4);
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
    EXPECT_EQ(cell(0, 2)[1].toString(), QStringLiteral("도서명"));
    // The "1" in the No column becomes a number cell, while the ISBN beside it stays a string
    // because its format is a text cell.
    EXPECT_EQ(cell(1, 0)[0].toString(), QStringLiteral("n"));
    EXPECT_EQ(cell(1, 1)[0].toString(), QStringLiteral("s"));
    EXPECT_EQ(cell(1, 1)[1].toString(), QStringLiteral("9788936433598"));
    EXPECT_EQ(cell(1, 1)[6].toString(), QStringLiteral("@"));
    EXPECT_EQ(cell(1, 3)[0].toString(), QStringLiteral("s"));
    EXPECT_EQ(cell(1, 3)[2].toString(), QStringLiteral("A4A0A0"));
    EXPECT_EQ(cell(2, 0)[2].toString(), QStringLiteral("FFFF00"));
    EXPECT_EQ(cell(2, 3)[0].toString(), QStringLiteral("b"));
    EXPECT_EQ(cell(2, 3)[2].toString(), QStringLiteral("FFFF00"));
    EXPECT_EQ(cell(2, 2)[0].toString(), QStringLiteral("n"));
    EXPECT_EQ(cell(2, 2)[1].toDouble(), 15000);
    EXPECT_EQ(cell(2, 2)[3].toString(), QStringLiteral("FF0000"));
    EXPECT_TRUE(cell(2, 2)[4].toBool());
    EXPECT_TRUE(cell(3, 1)[5].toBool());
    EXPECT_EQ(cell(3, 1)[3].toString(), QStringLiteral("0000FF"));
    EXPECT_EQ(cell(3, 0)[1].toDouble(), -3);
    EXPECT_EQ(cell(3, 1)[1].toDouble(), 2.5);
    EXPECT_EQ(cell(3, 2)[0].toString(), QStringLiteral("s"));
    EXPECT_EQ(cell(3, 3)[0].toString(), QStringLiteral("s"));
    const QJsonObject widths = sheet(d, QStringLiteral("ResultSheet")).value(QStringLiteral("widths")).toObject();
    // The returned width is divided by 256, multiplied by 7 and increased by 5 to give pixels,
    // which must lie within one of the 200 set.
    EXPECT_NEAR(widths.value(QStringLiteral("2")).toDouble() / 256.0 * 7 + 5, 200, 1);

    // Both outside programs are optional; without them only the dump checks run.
    if (haveSsconvert()) {
        const QStringList csv = ssconvertCsv(path, QStringLiteral("ResultSheet"));
        ASSERT_EQ(csv.size(), 4);
        // The grey "0012345" comes through unchanged, so it was kept as text.
        EXPECT_EQ(csv[1], QStringLiteral("1,9788936433598,\"소년이 온다\",0012345"));
    }
    if (haveLibreOffice()) {
        const QStringList csv = libreOfficeCsv(path);
        ASSERT_EQ(csv.size(), 4) << csv.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(csv[0], QStringLiteral("No,ISBN,도서명,별치기호(049$f)"));
        // "+5" and "1,000" come back exactly as written, so neither was turned into a number.
        EXPECT_EQ(csv[3], QStringLiteral("-3,2.5,+5,\"1,000\""));
    }
}

TEST(BiffWriterTest, FullSheetOf65536RowsNeedsDifatAndReadsBack)
{
    SheetTable t;
    // Fills MaxRows rows of six cells; the titles repeat every 997 rows and the publishers every
    // 89 rows.
    t.rows.resize(BiffWriter::MaxRows);
    for (int r = 0; r < BiffWriter::MaxRows; ++r)
        t.rows[size_t(r)] = {{QString::number(r + 1), 0},
                             {QStringLiteral("row %1 of a long list").arg(r), 0},
                             {QStringLiteral("제목 %1").arg(r % 997), 0},
                             {QStringLiteral("2018"), 0},
                             {QStringLiteral("출판사 %1").arg(r % 89), 0},
                             {QStringLiteral("978%1").arg(r), 0}};
    const QByteArray file = BiffWriter::workbookFile(t, QStringLiteral("ResultSheet"));
    // More FAT sectors than the header's 109 slots: the DIFAT chain is in use.
    ASSERT_GT(file.size(), 109LL * 128 * 512);
    EXPECT_GT(Cfb::getU32(file.constData() + Cfb::Header::NumDifatSectors), 0u);
    CfbReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorString().toStdString();
    EXPECT_TRUE(reader.hasStream(QStringLiteral("Workbook")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    save(path, file);
    const QJsonObject s = summary(path).value(QStringLiteral("sheets")).toArray()[0].toObject();
    EXPECT_EQ(s.value(QStringLiteral("nrows")).toInt(), BiffWriter::MaxRows);
    const QJsonArray last = s.value(QStringLiteral("last")).toArray();
    // The last row holds 65536 in column A and the text for index 65535 in column B.
    EXPECT_EQ(last[0].toArray()[1].toDouble(), 65536);
    EXPECT_EQ(last[1].toArray()[1].toString(), QStringLiteral("row 65535 of a long list"));
}

TEST(BiffWriterTest, SmallWorkbookStreamIsPaddedOutOfTheMiniStream)
{
    SheetTable t;
    t.rows.push_back({{QStringLiteral("x"), 0}});
    // A one-cell stream would fall under 4096 bytes, the size below which compound-file streams go
    // to the mini stream; the writer must pad it to at least 4096 bytes.
    EXPECT_GE(BiffWriter::workbookStream(t, QStringLiteral("ResultSheet")).size(), 4096);
}

} // namespace
