/*
 * Tests SheetFileWriter, which saves tables into .xls and .xlsx files, both new files and files
 * already there. The results are read back with the independent readers through dump, sheetNames,
 * sheetRows and sheet, and with command-line converters when they are installed. The expectations
 * are that a save puts the new list at the top of ResultSheet and moves the old rows down, with
 * their formats, merges, formulas, validations and notes. Other sheets keep their contents, and a
 * file that cannot be written into stays byte for byte as it was. The later tests cover the
 * reference shifting in XlsxSheetShift, and DurableSave, which replaces a file while keeping its
 * permissions and clears old temporary files of its own naming.
 */
#include "testsupport/independentreaders.h"
#include "workbook/biff/biffwriter.h"
#include "workbook/durablesave.h"
#include "workbook/sheetfilewriter.h"
#include "workbook/xlsx/xlsxpackagereader.h"
#include "workbook/xlsx/xlsxsheetshift.h"
#include "testsupport/hosttools.h"
#include "testsupport/testdata.h"
#include "zipbuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QDateTime>
#include <QUrl>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace IndependentReaders;

// Builds a title row followed by the given number of numbered rows. The ISBN column is marked as
// text cells, row 1's number cell has a yellow background, and the third column carries the tag so
// two saves can be told apart. The ISBN's last digit is r % 10; for example, row 3 gets
// 9788936433593.
SheetTable listOf(const QString &tag, int rows)
{
    SheetTable t;
    SheetCellFormat isbn;
    isbn.textCell = true;
    SheetCellFormat yellow;
    yellow.background = QColor(0xFF, 0xFF, 0x00);
    // addFormat returns the index that a cell refers to; cells with no format of their own use 0.
    const quint32 fi = t.addFormat(isbn), fy = t.addFormat(yellow);
    t.columnWidths = {40, 120, 200};
    t.rows.push_back({{QStringLiteral("No"), 0}, {QStringLiteral("ISBN"), fi}, {QStringLiteral("도서명"), 0}});
    for (int r = 1; r <= rows; ++r)
        t.rows.push_back({{QString::number(r), r == 1 ? fy : 0},
                          {QStringLiteral("978893643359%1").arg(r % 10), fi},
                          {QStringLiteral("%1 책 %2").arg(tag).arg(r), 0}});
    return t;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A dumped cell is an array of kind, value and then more data. The value goes through QVariant so
// that a number also comes out as text.
QString cellText(const QJsonArray &rows, int r, int c)
{
    return rows[r].toArray()[c].toArray()[1].toVariant().toString();
}
// The kind is "s" for a text cell and "n" for a number cell, as the checks below expect.
QString cellKind(const QJsonArray &rows, int r, int c) { return rows[r].toArray()[c].toArray()[0].toString(); }

// A workbook made by another writer (xlwt or openpyxl): three sheets, one with formulas and merged cells.
void makeThreeSheetWorkbook(const QString &path)
{
    // The script makes the file with openpyxl when the path ends in .xlsx and with xlwt otherwise.
    // Both writers lay out the same three sheets, so the two formats can be checked the same way.
    const QString script = QStringLiteral(R"(
import sys
path = sys.argv[1]
if path.endswith('.xlsx'):
    import openpyxl
    from openpyxl.styles import PatternFill
    wb = openpyxl.Workbook()
    a = wb.active; a.title = 'Orders'
    a.append(['Title', 'Qty', 'Price']); a.append(['사과', 3, 1.5]); a.append(['배', 2, 2.25])
    a['D2'] = '=B2*C2'; a['D3'] = '=SUM(B2:B3)'
    a.merge_cells('A5:C5'); a['A5'] = 'merged'
    a['B2'].fill = PatternFill('solid', fgColor='FF00FF00')
    b = wb.create_sheet('ResultSheet'); b.append(['old', 'rows']); b.append(['x', 1])
    b['C2'] = '=B2+1'; b.merge_cells('A4:B4'); b['A4'] = 'old merged'
    c = wb.create_sheet('Notes'); c['A1'] = 'keep me'
    wb.save(path)
else:
    import xlwt
    wb = xlwt.Workbook()
    a = wb.add_sheet('Orders')
    for r, row in enumerate([['Title', 'Qty', 'Price'], ['사과', 3, 1.5], ['배', 2, 2.25]]):
        for c, v in enumerate(row):
            a.write(r, c, v, xlwt.easyxf('pattern: pattern solid, fore_colour green;') if (r, c) == (1, 1) else xlwt.Style.default_style)
    a.write(1, 3, xlwt.Formula('B2*C2')); a.write(2, 3, xlwt.Formula('SUM(B2:B3)'))
    a.write_merge(4, 4, 0, 2, 'merged')
    b = wb.add_sheet('ResultSheet')
    b.write(0, 0, 'old'); b.write(0, 1, 'rows'); b.write(1, 0, 'x'); b.write(1, 1, 1)
    b.write(1, 2, xlwt.Formula('B2+1')); b.write_merge(3, 3, 0, 1, 'old merged')
    c = wb.add_sheet('Notes'); c.write(0, 0, 'keep me')
    wb.save(path)
)");
    HostProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, hostPath(path)});
    // Because this helper returns void, an ASSERT here ends only the helper. The calling test goes
    // on and then fails on its own checks of the file.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Every test of this fixture runs once for each extension given in INSTANTIATE_TEST_SUITE_P.
// path() adds that extension to a base name inside a temporary folder that lives as long as the
// fixture.
class SheetFileWriterTest : public ::testing::TestWithParam<const char *>
{
protected:
    QString path(const QString &base) const { return m_dir.filePath(base + QString::fromLatin1(GetParam())); }
    QTemporaryDir m_dir;
};

TEST_P(SheetFileWriterTest, SavingTwicePutsTheSecondListAboveTheFirst)
{
    const QString file = path(QStringLiteral("twice"));
    QString error;
    ASSERT_TRUE(SheetFileWriter::write(file, listOf(QStringLiteral("first"), 3), &error)) << error.toStdString();
    ASSERT_TRUE(SheetFileWriter::write(file, listOf(QStringLiteral("second"), 2), &error)) << error.toStdString();
    const QJsonObject d = dump(file);
    EXPECT_EQ(sheetNames(d), QStringList{QStringLiteral("ResultSheet")});
    const QJsonArray rows = sheetRows(d, QStringLiteral("ResultSheet"));
    // The second save goes above the first: 1 title and 2 rows from the new list, then 1 title and
    // 3 rows from the old one, 7 rows in all, with the old title now at row 3.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(cellText(rows, 0, 0), QStringLiteral("No"));
    EXPECT_EQ(cellText(rows, 1, 2), QStringLiteral("second 책 1"));
    EXPECT_EQ(cellText(rows, 3, 0), QStringLiteral("No"));
    EXPECT_EQ(cellText(rows, 4, 2), QStringLiteral("first 책 1"));
    EXPECT_EQ(cellText(rows, 6, 2), QStringLiteral("first 책 3"));
    // The ISBN stays a text cell after being moved, while the row number next to it stays a
    // number.
    EXPECT_EQ(cellKind(rows, 6, 1), QStringLiteral("s"));
    EXPECT_EQ(cellKind(rows, 6, 0), QStringLiteral("n"));
    // Index 2 of a dumped cell is its background color. The yellow that belonged to the first
    // list's row 1 has moved with it to sheet row 4.
    EXPECT_EQ(rows[4].toArray()[0].toArray()[2].toString(), QStringLiteral("FFFF00")); // formats moved along
    if (haveSsconvert()) {
        const QStringList csv = ssconvertCsv(file, QStringLiteral("ResultSheet"));
        ASSERT_EQ(csv.size(), 7);
        // The moved ISBN row is written out with all its digits and the quoted title.
        EXPECT_EQ(csv[4], QStringLiteral("1,9788936433591,\"first 책 1\""));
    }
}

TEST_P(SheetFileWriterTest, OtherSheetsKeepCellsFormulasMergesAndFormats)
{
    const QString file = path(QStringLiteral("three"));
    makeThreeSheetWorkbook(file);
    const QJsonObject before = dump(file);
    QString error;
    ASSERT_TRUE(SheetFileWriter::write(file, listOf(QStringLiteral("new"), 2), &error)) << error.toStdString();
    const QJsonObject after = dump(file);
    EXPECT_EQ(sheetNames(after),
              (QStringList{QStringLiteral("Orders"), QStringLiteral("ResultSheet"), QStringLiteral("Notes")}));
    // The untouched Orders sheet must dump exactly the same, formats and merges included. For
    // Notes only the rows are compared.
    EXPECT_EQ(sheet(after, QStringLiteral("Orders")), sheet(before, QStringLiteral("Orders")));
    EXPECT_EQ(sheet(after, QStringLiteral("Notes")).value(QStringLiteral("rows")),
              sheet(before, QStringLiteral("Notes")).value(QStringLiteral("rows")));
    // Orders must still be the selected sheet after the save.
    EXPECT_TRUE(sheet(after, QStringLiteral("Orders")).value(QStringLiteral("selected")).toBool());
    const QJsonObject result = sheet(after, QStringLiteral("ResultSheet"));
    const QJsonArray rows = result.value(QStringLiteral("rows")).toArray();
    // The old ResultSheet reaches sheet row 4, so the 3 new rows plus those 4 make 7.
    ASSERT_EQ(rows.size(), 3 + 4);
    EXPECT_EQ(cellText(rows, 2, 2), QStringLiteral("new 책 2"));
    EXPECT_EQ(cellText(rows, 3, 0), QStringLiteral("old"));
    EXPECT_EQ(cellText(rows, 4, 1), QStringLiteral("1"));
    const QJsonArray merged = result.value(QStringLiteral("merged")).toArray();
    ASSERT_EQ(merged.size(), 1);
    if (QString::fromLatin1(GetParam()) == QStringLiteral(".xlsx")) {
        // Moving down 3 rows, the old merge A4:B4 becomes A7:B7, and the formula =B2+1 in C2
        // becomes =B5+1, pointing at its own moved row.
        EXPECT_EQ(merged[0].toString(), QStringLiteral("A7:B7"));
        EXPECT_EQ(cellText(rows, 4, 2), QStringLiteral("=B5+1"));
    } else {
        // The dumped .xls merge is the same range given as half-open row and column bounds: rows 6
        // to 7 and columns 0 to 2 make A7:B7.
        EXPECT_EQ(merged[0].toArray(), (QJsonArray{6, 7, 0, 2}));
    }
    if (haveSsconvert()) {
        const QStringList csv = ssconvertCsv(file, QStringLiteral("ResultSheet"));
        ASSERT_GE(csv.size(), 5);
        EXPECT_EQ(csv[4], QStringLiteral("x,1,2")); // the moved formula still adds to its own row
    }
}

TEST_P(SheetFileWriterTest, AWorkbookWithoutResultSheetGetsOneAfterTheLast)
{
    const QString file = path(QStringLiteral("other"));
    SheetTable other = listOf(QStringLiteral("x"), 1);
    QString error;
    // The first save creates only a sheet named Data, so the second save finds no ResultSheet and
    // must add one.
    ASSERT_TRUE(SheetFileWriter::write(file, other, &error, QStringLiteral("Data")));
    ASSERT_TRUE(SheetFileWriter::write(file, listOf(QStringLiteral("y"), 2), &error)) << error.toStdString();
    const QJsonObject d = dump(file);
    EXPECT_EQ(sheetNames(d), (QStringList{QStringLiteral("Data"), QStringLiteral("ResultSheet")}));
    EXPECT_EQ(sheetRows(d, QStringLiteral("ResultSheet")).size(), 3);
    // Data keeps its title and its single row, and the new ResultSheet holds the 3 rows of the
    // second list.
    EXPECT_EQ(sheetRows(d, QStringLiteral("Data")).size(), 2);
    if (haveLibreOffice()) {
        const QStringList csv = libreOfficeCsv(file); // the first sheet
        ASSERT_EQ(csv.size(), 2);
        EXPECT_EQ(csv[1], QStringLiteral("1,9788936433591,x 책 1"));
    }
}

TEST_P(SheetFileWriterTest, SeveralTablesGoIntoSheetsOfTheirOwnInOneSave)
{
    const SheetTable open = listOf(QStringLiteral("open"), 2);
    SheetTable header;
    header.rows.push_back({{QStringLiteral("ISBN"), 0}}); // a table with no rows below its titles
    // Each named table becomes a sheet of its own, in the order given.
    const QList<SheetFileWriter::Sheet> sheets{{QStringLiteral("미입고"), open}, {QStringLiteral("목록외"), header}};
    const struct {
        const char *file;
        bool existing; // a workbook of another sheet is there before
    } cases[] = {{"new", false}, {"extended", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(QString::fromLatin1(c.file));
        QString error;
        // The extended case first saves a Data sheet, so the two named sheets must come after it,
        // with Data kept first.
        if (c.existing) {
            ASSERT_TRUE(SheetFileWriter::write(file, listOf(QStringLiteral("x"), 1), &error, QStringLiteral("Data")));
        }
        ASSERT_TRUE(SheetFileWriter::write(file, sheets, &error)) << error.toStdString();
        const QJsonObject d = dump(file);
        QStringList names{QStringLiteral("미입고"), QStringLiteral("목록외")};
        if (c.existing)
            names.prepend(QStringLiteral("Data"));
        EXPECT_EQ(sheetNames(d), names);
        const QJsonArray rows = sheetRows(d, QStringLiteral("미입고"));
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(cellText(rows, 2, 2), QStringLiteral("open 책 2"));
        // The ISBN column must still be written as text in a named sheet.
        EXPECT_EQ(cellKind(rows, 2, 1), QStringLiteral("s"));
        const QJsonArray other = sheetRows(d, QStringLiteral("목록외"));
        ASSERT_EQ(other.size(), 1);
        EXPECT_EQ(cellText(other, 0, 0), QStringLiteral("ISBN"));
    }
}

TEST_P(SheetFileWriterTest, AFileThatIsNoWorkbookStaysAsItWas)
{
    const QString file = path(QStringLiteral("broken"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The target holds bytes that are not a workbook in either format.
        f.write("this is not a workbook");
    }
    QString error;
    EXPECT_FALSE(SheetFileWriter::write(file, listOf(QStringLiteral("x"), 1), &error));
    EXPECT_FALSE(error.isEmpty());
    // The refusal must come with a message and leave those exact bytes in place.
    EXPECT_EQ(readAll(file), QByteArray("this is not a workbook"));
}

// Runs every TEST_P above once for .xls and once for .xlsx.
INSTANTIATE_TEST_SUITE_P(Formats, SheetFileWriterTest, ::testing::Values(".xls", ".xlsx"));

// An .xls holds at most 256 columns: one table beyond them keeps the others out too.
TEST(SheetFileWriterSheetsTest, SeveralTablesAreAllRefusedWhenOneCannotBeWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("refused.xls"));
    SheetTable wide;
    wide.rows.push_back({});
    // One column more than BiffWriter::MaxColumns, since c runs from 0 through MaxColumns
    // inclusive.
    for (int c = 0; c <= BiffWriter::MaxColumns; ++c)
        wide.rows[0].push_back({QStringLiteral("c"), 0});
    QString error;
    EXPECT_FALSE(SheetFileWriter::write(
        file, {{QStringLiteral("a"), listOf(QStringLiteral("a"), 1)}, {QStringLiteral("b"), wide}}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The refusal comes before anything is written, so the file never appears, not even for the
    // table that would fit.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(SheetFileWriterRefusalRealFiles, RefusesWhatCannotBeWrittenAndKeepsTheOldFile)
{
    QUENDA_REQUIRE_TESTDATA();
    QTemporaryDir dir;
    const struct {
        const char *source;
        const char *copy;
    } cases[] = {
        {"/xls/sheetjs_password_2002_40_xor.xls", "locked.xls"},
        {"/xls/xlrd_corrupted_error.xls", "corrupt.xls"},
        {"/xls/poi_testEXCEL_95_biff5.xls", "old.xls"},
    };
    // Each test file is copied first, so the copy must be refused with a message and keep its
    // original bytes.
    for (const auto &c : cases) {
        const QString source = testData() + QString::fromLatin1(c.source);
        const QString file = dir.filePath(QString::fromLatin1(c.copy));
        ASSERT_TRUE(QFile::copy(source, file)) << c.source;
        const QByteArray original = readAll(file);
        QString error;
        EXPECT_FALSE(SheetFileWriter::write(file, listOf(QStringLiteral("x"), 1), &error)) << c.copy;
        EXPECT_FALSE(error.isEmpty()) << c.copy;
        EXPECT_EQ(readAll(file), original) << c.copy;
    }
    SheetTable tooLong;
    // 65537 rows is one more than an .xls sheet holds. The message must give the limit written
    // with a thousands separator, and no file may appear.
    tooLong.rows.resize(65537);
    QString error;
    EXPECT_FALSE(SheetFileWriter::write(dir.filePath(QStringLiteral("long.xls")), tooLong, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("65,536")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("long.xls"))));

    // A ResultSheet that the inserted rows would push past the last row.
    SheetTable almostFull = listOf(QStringLiteral("x"), 65534);
    const QString full = dir.filePath(QStringLiteral("full.xls"));
    ASSERT_TRUE(SheetFileWriter::write(full, almostFull, &error)) << error.toStdString();
    const QByteArray before = readAll(full);
    error.clear();
    EXPECT_FALSE(SheetFileWriter::write(full, listOf(QStringLiteral("y"), 1), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("65,536"))) << error.toStdString();
    EXPECT_EQ(readAll(full), before);
}

// Damaged workbooks (cut short, bytes overwritten) are written into or refused, never a crash or
// hang, and a refused file stays as it was.
TEST(SheetFileWriterRefusalRealFiles, DamagedWorkbooksNeverCrash)
{
    QUENDA_REQUIRE_TESTDATA();
    QTemporaryDir dir;
    for (const char *name : {"sheetjs_merge_cells.xls", "sheetjs_rich_text_stress.xlsx"}) {
        const QByteArray original = readAll(testData(QStringLiteral("xls/")) + QString::fromLatin1(name));
        ASSERT_FALSE(original.isEmpty());
        std::vector<QByteArray> damaged;
        // Cuts the file at fixed points, at its middle and near its end.
        for (qsizetype cut : {qsizetype(600), qsizetype(2048), original.size() / 2, original.size() - 100})
            damaged.push_back(original.left(cut));
        // 40 copies each get 8 bytes overwritten by a linear congruential generator from a fixed
        // seed, so every run damages the same places. The top byte of the state is the value
        // written.
        quint32 seed = 12345;
        for (int i = 0; i < 40; ++i) {
            QByteArray b = original;
            for (int k = 0; k < 8; ++k) {
                seed = seed * 1103515245u + 12345u;
                b[qsizetype(seed % quint32(b.size()))] = char(seed >> 24);
            }
            damaged.push_back(b);
        }
        const QString file = dir.filePath(QString::fromLatin1(name));
        for (const QByteArray &bytes : damaged) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            QString error;
            // A save may succeed on a damaged file. Only a refusal is checked, for its message and
            // for the unchanged bytes.
            if (!SheetFileWriter::write(file, listOf(QStringLiteral("x"), 2), &error)) {
                EXPECT_FALSE(error.isEmpty());
                EXPECT_EQ(readAll(file), bytes);
            }
        }
    }
}

// LibreOffice makes an .xls whose ResultSheet has a validation, a conditional format and a
// hyperlink; after the insertion LibreOffice reads it back and openpyxl sees their ranges moved.
TEST(SheetFileWriterRealWorkbookTest, ValidationAndConditionalFormatRangesMoveWithTheirRows)
{
    // LibreOffice is needed to make the .xls with these features and to convert it back.
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ranges.xlsx"));
    HostProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral(R"(
import sys, openpyxl
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import PatternFill
wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'ResultSheet'
for r in range(1, 6): ws.append(['t%d' % r, r])
dv = DataValidation(type='whole', operator='between', formula1='0', formula2='10'); ws.add_data_validation(dv); dv.add('B2:B5')
ws.conditional_formatting.add('A2:A3', CellIsRule(operator='equal', formula=['"t2"'], fill=PatternFill('solid', fgColor='FF0000')))
ws['A5'].hyperlink = 'https://example.org/'
wb.save(sys.argv[1])
)"),
             hostPath(source)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Runs soffice without a window, using a profile folder inside the temporary folder, and
    // returns the path the converted file should have in out/, whether or not the conversion
    // worked. section() drops any filter name given after a ':' in the target type.
    auto convert = [&](const QString &file, const char *to) {
        HostProcess lo;
        lo.start(hostProgram(QStringLiteral("soffice")),
                 {QStringLiteral("-env:UserInstallation=") +
                      QUrl::fromLocalFile(hostPath(dir.filePath(QStringLiteral("profile")))).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QString::fromLatin1(to),
                  QStringLiteral("--outdir"), hostPath(dir.filePath(QStringLiteral("out"))), hostPath(file)});
        lo.waitForFinished(180000);
        return dir.filePath(QStringLiteral("out/") + QFileInfo(file).completeBaseName() + QLatin1Char('.') +
                            QString::fromLatin1(to).section(QLatin1Char(':'), 0, 0));
    };
    const QString xls = convert(source, "xls");
    ASSERT_TRUE(QFile::exists(xls));
    QString error;
    ASSERT_TRUE(SheetFileWriter::write(xls, listOf(QStringLiteral("new"), 2), &error)) << error.toStdString();
    // The conversion back writes out/ranges.xlsx, so a file of that name left from earlier is
    // removed first, so that the check of its existence holds only for this run.
    QFile::remove(dir.filePath(QStringLiteral("out/ranges.xlsx")));
    const QString back = convert(xls, "xlsx");
    ASSERT_TRUE(QFile::exists(back));
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['ResultSheet']
print(' '.join(str(d.sqref) for d in ws.data_validations.dataValidation))
print(' '.join(str(r.sqref) for r in ws.conditional_formatting))
print(' '.join(h.ref for h in ws._hyperlinks) or ' '.join(c.coordinate for row in ws.iter_rows() for c in row if c.hyperlink))
print(ws['A4'].value, ws['B8'].value)
)"),
             hostPath(back)});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << p.readAllStandardError().toStdString();
    // The three new rows push each range down by 3: the validation on B2:B5 becomes B5:B8, the
    // conditional format on A2:A3 becomes A5:A6, and the link in A5 becomes A8.
    EXPECT_EQ(lines[0], QStringLiteral("B5:B8"));
    EXPECT_EQ(lines[1], QStringLiteral("A5:A6"));
    EXPECT_EQ(lines[2], QStringLiteral("A8"));
    EXPECT_EQ(lines[3], QStringLiteral("t1 5")); // the old rows follow the three new ones
}

// In an .xlsx the notes of ResultSheet move with their cells and the stale calculation chain goes.
TEST(SheetFileWriterRealWorkbookTest, XlsxNotesMoveAndTheCalculationChainIsDropped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.xlsx"));
    const QString script = QStringLiteral(R"(
import sys, zipfile, openpyxl
from openpyxl.comments import Comment
path = sys.argv[1]
if sys.argv[2] == 'make':
    wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'ResultSheet'
    ws['A1'] = 'old'; ws['B2'] = 1; ws['B2'].comment = Comment('note', 'me'); ws['C2'] = '=B2*2'
    wb.save(path)
    src = zipfile.ZipFile(path); items = {n: src.read(n) for n in src.namelist()}; src.close()
    items['xl/calcChain.xml'] = b'<?xml version="1.0"?><calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C2" i="1"/></calcChain>'
    items['xl/_rels/workbook.xml.rels'] = items['xl/_rels/workbook.xml.rels'].replace(b'</Relationships>',
        b'<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
    items['[Content_Types].xml'] = items['[Content_Types].xml'].replace(b'</Types>',
        b'<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
    out = zipfile.ZipFile(path, 'w')
    for n, d in items.items(): out.writestr(n, d)
    out.close()
else:
    names = zipfile.ZipFile(path).namelist()
    ws = openpyxl.load_workbook(path)['ResultSheet']
    print(ws['B5'].comment.text if ws['B5'].comment else None, ws['C5'].value, 'xl/calcChain.xml' in names)
)");
    HostProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, hostPath(file), QStringLiteral("make")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QString error;
    ASSERT_TRUE(SheetFileWriter::write(file, listOf(QStringLiteral("new"), 2), &error)) << error.toStdString();
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, hostPath(file), QStringLiteral("check")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // The note and the formula that were on row 2 must both be found on row 5, and the formula
    // must read =B5*2. The calcChain.xml part must be gone from the package.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("note =B5*2 False"))
        << p.readAllStandardError().toStdString();
}

// shiftReferences moves row numbers by the given count; for example, A1 by 3 is A4. Quoted text,
// the function name LOG10, whole-column ranges and references into another sheet all stay. A
// reference pushed past the last row becomes #REF!.
TEST(XlsxSheetShiftTest, MovesReferencesDownButNotStringsOrWholeColumns)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"A1", "A4"},
        {"B2*C2", "B5*C5"},
        {"SUM($B$2:B3)", "SUM($B$5:B6)"},
        {"A1:C1 E5", "A4:C4 E8"},
        {"\"A1\"&B1", "\"A1\"&B4"},
        {"LOG10(A2)", "LOG10(A5)"},
        {"SUM(A:A)", "SUM(A:A)"},
        {"Other!A1", "Other!A1"},
        {"XFD1048576", "#REF!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XlsxSheetShift::shiftReferences(QString::fromUtf8(c.in), 3), QString::fromUtf8(c.out)) << c.in;
}

TEST(SheetFileWriterRealFiles, WritesIntoWorkbooksOfOtherProgramsKeepingTheirSheets)
{
    QUENDA_REQUIRE_TESTDATA();
    QTemporaryDir dir;
    for (const char *name :
         {"sheetjs_merge_cells.xls", "sheetjs_number_format_vba.xls", "poi_StringContinueRecords.xls",
          "sheetjs_comments_stress_test.xls", "sheetjs_rich_text_stress.xls", "openpyxl_bug304_prefixed_ns.xlsx",
          "sheetjs_rich_text_stress.xlsx"}) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(testData(QStringLiteral("xls/")) + QString::fromLatin1(name), file));
        // The copy is made owner-writable so that the save can replace it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        const QJsonObject before = dump(file);
        QString error;
        ASSERT_TRUE(SheetFileWriter::write(file, listOf(QStringLiteral("new"), 2), &error))
            << name << error.toStdString();
        const QJsonObject after = dump(file);
        const QStringList names = sheetNames(before);
        // Every sheet that was there keeps its rows, and ResultSheet is added after the last of
        // them.
        EXPECT_EQ(sheetNames(after), names + QStringList{QStringLiteral("ResultSheet")}) << name;
        for (const QString &s : names)
            EXPECT_EQ(sheet(after, s).value(QStringLiteral("rows")), sheet(before, s).value(QStringLiteral("rows")))
                << name;
        EXPECT_EQ(cellText(sheetRows(after, QStringLiteral("ResultSheet")), 2, 2), QStringLiteral("new 책 2")) << name;
    }
}

// What xlrd makes of an .xls: "error: ..." when it cannot open it, else the text of ResultSheet's
// cell at row 2, column 2 (0-based).
QString xlrdResultCell(const QString &path)
{
    HostProcess p;
    p.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, xlrd\n"
                        "try:\n  b = xlrd.open_workbook(sys.argv[1])\nexcept Exception as e:\n  print('error: %s' % "
                        "e); sys.exit()\n"
                        "n = b.sheet_names()\n"
                        "print(b.sheet_by_name('ResultSheet').cell_value(2, 2) if 'ResultSheet' in n else 'opened')"),
         hostPath(path)});
    // The exit code is not checked; empty or partial output simply fails the comparison made by
    // the caller.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Strings added to a workbook whose shared-string table is empty go into the SST record itself, as
// Excel puts them; xlrd cannot read them from a CONTINUE record behind an empty SST.
TEST(SheetFileWriterRealFiles, EveryXlsWrittenIntoStaysReadableByXlrd)
{
    QUENDA_REQUIRE_TESTDATA();
    QTemporaryDir dir;
    const QDir data(testData(QStringLiteral("xls")));
    int written = 0;
    for (const QString &name : data.entryList({QStringLiteral("*.xls")}, QDir::Files)) {
        // An original that xlrd cannot open is skipped, so that only the writer's effect is being
        // judged.
        if (xlrdResultCell(data.filePath(name)).startsWith(QStringLiteral("error")))
            continue; // xlrd cannot read the original either
        const QString file = dir.filePath(name);
        ASSERT_TRUE(QFile::copy(data.filePath(name), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        if (!SheetFileWriter::write(file, listOf(QStringLiteral("new"), 2), &error))
            continue; // refused, and left as it was (tested elsewhere)
        ++written;
        EXPECT_EQ(xlrdResultCell(file), QStringLiteral("new 책 2")) << name.toStdString();
    }
    // More than 10 files must have been written into, so a run that skips or refuses every file
    // cannot pass.
    EXPECT_GT(written, 10);

    // A list of numbers only leaves an empty table; a list with texts then extends it.
    SheetTable numbers;
    numbers.rows.push_back({{QStringLiteral("1"), 0}, {QStringLiteral("2"), 0}});
    const QString twice = dir.filePath(QStringLiteral("twice.xls"));
    QString error;
    ASSERT_TRUE(SheetFileWriter::write(twice, numbers, &error)) << error.toStdString();
    ASSERT_TRUE(SheetFileWriter::write(twice, listOf(QStringLiteral("new"), 2), &error)) << error.toStdString();
    // The second save must give xlrd its text from the table that the numbers-only save left
    // empty.
    EXPECT_EQ(xlrdResultCell(twice), QStringLiteral("new 책 2"));
}

// An .xlsx target whose parts inflate past the reader's cap is refused, not rewritten.
TEST(SheetFileWriterRefusalTest, AZipBombAsTheTargetIsRefusedUnderTheReadersCap)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bomb.xlsx"));
    {
        // The sheet part is padded with spaces to 1 MB past the reader's part-size cap. Spaces
        // compress so well that the file stays under 2 MB, which the next check confirms.
        const QByteArray filler(XlsxPackageReader::DefaultPartSizeLimit + 1024 * 1024, ' ');
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(makeZip(workbookParts("<row><c><v>1</v></c></row>" + filler)));
    }
    const QByteArray before = readAll(file);
    EXPECT_LT(before.size(), 2 * 1024 * 1024);
    QString error;
    EXPECT_FALSE(SheetFileWriter::write(file, listOf(QStringLiteral("x"), 1), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("너무 큽니다"))) << error.toStdString();
    // The refusal must name the size in its message and leave the small file exactly as it was.
    EXPECT_EQ(readAll(file), before);
}

// Where anonymous temporary files are missing, the save's temporary file has a name of ours, and
// a later save into the folder removes those that no running save owns.
TEST(DurableSaveTest, LeftoverTemporaryFilesOfOursGoAtTheNextSave)
{
    QTemporaryDir dir;
    // Makes saves use named temporary files, so that leftovers shaped like theirs can be placed by
    // hand. It is set back at the end.
    DurableSave::setAnonymousTemporaryFiles(false);
    // A process that has ended: its id is free (for the moment this test needs it).
    QProcess ended;
#ifdef Q_OS_WIN
    ended.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit")});
#else
    ended.start(QStringLiteral("/bin/true"));
#endif
    ASSERT_TRUE(ended.waitForStarted());
    // The id is read while the process is still running, because Qt reports 0 once it has ended.
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10000));

    const QString target = dir.filePath(QStringLiteral("list.xls"));
    QString error;
    ASSERT_TRUE(SheetFileWriter::write(target, listOf(QStringLiteral("a"), 2), &error)) << error.toStdString();
    // A successful save must leave only the target in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.xls")})
        << "nothing left beside it";

    // Leftovers: the shapes of names our saves give, from this machine and another.
    const QString thisHost = [] {
        QString h = QSysInfo::machineHostName().left(40);
        for (QChar &c : h)
            if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
                c = u'-';
        return h.isEmpty() ? QStringLiteral("host") : h;
    }();
    struct Leftover {
        QString name;
        int ageDays;
        bool stale;
    };
    // A process that is still running, whose id marks one of the leftovers as owned. It is killed
    // at the end.
    QProcess sleeper;
#ifdef Q_OS_WIN
    // It waits for a line on its input, which stays open until it is killed.
    sleeper.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("set /p line=")});
#else
    sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
#endif
    ASSERT_TRUE(sleeper.waitForStarted());
    // Only this host's file of an ended process and another host's file two days old count as
    // stale. The file of a running process, another host's fresh file and a file with another name
    // must stay.
    const QList<Leftover> leftovers = {
        {QStringLiteral("~quenda-save.%1.%2.1a2b.tmp").arg(thisHost).arg(deadPid), 0, true},
        {QStringLiteral("~quenda-save.%1.%2.3c4d.tmp").arg(thisHost).arg(sleeper.processId()), 0, false},
        {QStringLiteral("~quenda-save.other-pc.4242.5e6f.tmp"), 0, false},
        {QStringLiteral("~quenda-save.other-pc.4243.7a8b.tmp"), 2, true},
        {QStringLiteral("~other-program.tmp"), 2, false},
    };
    for (const Leftover &l : leftovers) {
        QFile f(dir.filePath(l.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a workbook");
        f.flush();
        // Back-dates the modification time by the leftover's age in days.
        f.setFileTime(QDateTime::currentDateTime().addDays(-l.ageDays), QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(SheetFileWriter::write(target, listOf(QStringLiteral("b"), 2), &error)) << error.toStdString();
    for (const Leftover &l : leftovers)
        EXPECT_EQ(QFile::exists(dir.filePath(l.name)), !l.stale) << l.name.toStdString();
    // 6 rows means 1 title and 2 rows from each of the two saves.
    EXPECT_EQ(sheetRows(dump(target), QStringLiteral("ResultSheet")).size(), 6) << "both lists saved";
    sleeper.kill();
    sleeper.waitForFinished();
    DurableSave::setAnonymousTemporaryFiles(true);
}

TEST(DurableSaveTest, ReplacesTheFileKeepingItsPermissions)
{
    QTemporaryDir dir;
    // Runs once with anonymous temporary files and once with named ones, so both ways of saving
    // are covered.
    for (const bool anonymous : {true, false}) {
        DurableSave::setAnonymousTemporaryFiles(anonymous);
        const QString target = dir.filePath(QStringLiteral("t.bin"));
        QFile::remove(target);
        QString error;
        ASSERT_TRUE(DurableSave::write(target, "old", &error)) << error.toStdString();
#ifdef Q_OS_WIN
        // Windows keeps one read-only flag for everybody, not modes for owner, group and others.
        const QFileDevice::Permissions kept = QFile::ReadOwner | QFile::WriteOwner;
        const QFileDevice::Permissions compared = kept;
#else
        const QFileDevice::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        // On other systems only the permission bits in this mask are compared with kept.
        const QFileDevice::Permissions compared = QFileDevice::Permissions::fromInt(0x7077);
#endif
        QFile::setPermissions(target, kept);
        ASSERT_TRUE(DurableSave::write(target, "new", &error)) << error.toStdString();
        EXPECT_EQ(readAll(target), QByteArray("new"));
        EXPECT_EQ(QFile::permissions(target) & compared, kept);
        // Hidden files are listed as well, so that a hidden temporary file left behind would show
        // up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.bin")});
        QFile::setPermissions(target, QFile::ReadOwner);
        if (!QFileInfo(target).isWritable()) { // root writes read-only files all the same
            EXPECT_FALSE(DurableSave::write(target, "newer", &error));
            EXPECT_EQ(readAll(target), QByteArray("new"));
        }
        // Write permission is given back so that the next pass, and the folder's removal, can
        // replace or delete the file.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Puts the setting back, because the loop leaves it at named files.
    DurableSave::setAnonymousTemporaryFiles(true);
}

} // namespace
