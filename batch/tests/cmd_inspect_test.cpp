// quenda-batch lookup and inspect against the stand-in item-lookup service, run as a process.
#include "testsupport/independentreaders.h"
#include "testsupport/fakeitemlookupprocess.h"
#include "testsupport/qtprinters.h"
#include "testsupport/hosttools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Exit code plus standard output and error of one quenda-batch run, decoded as UTF-8 so the Korean
// texts compare as written.
struct BatchRun {
    int status = -1;
    QString out;
    QString err;
};

// Writes the bytes unchanged, with no encoding or line-end conversion, so a test controls exactly
// what the program reads; a failed open fails the test through ASSERT_TRUE, which needs this
// function to return void.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class BatchInspectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each line is ISBN, title, author, publisher and date, tab-separated, for the service to
        // answer from: the second has an empty author, the third a title holding the same | that
        // lookup puts between fields, and dates come both as GMT stamps and as a plain ISO date.
        host = service.start(dir.filePath(u"books.tsv"_s),
                             "9788992036320\t도시탐험가들\t제프 채프먼 지음\t비채\tFri, 05 Oct 2007 00:00:00 GMT\n"
                             "9791185264035\t수도원에 간 CEO (개정판)\t\t다반\tSun, 31 Dec 2013 15:00:00 GMT\n"
                             "9788901095714\tCharlotte's Web|2\t이현우\t웅진씽크빅\tSun, 01 Feb 2009 00:00:00 GMT\n"
                             // Control characters XML lets through: CSI (U+009B) and NEL (U+0085).
                             "9788932917245\t소년이\xC2\x9B""31m 온다\t한강\xC2\x85지음\t창비\t2014-05-19\n");
        // An empty host means the service did not start, and every later run would have nowhere to
        // look books up.
        ASSERT_FALSE(host.isEmpty());
    }

    // Runs quenda-batch with QUENDA_API_HOST set to the running service and QUENDA_PDF_FOLDER to a
    // slips folder in the test directory; that folder is not made here, so tests that rely on it
    // create it first. A run longer than 120 seconds is recorded as a failure, but what was read
    // is still returned.
    BatchRun batch(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QUENDA_API_HOST"_s, host);
        env.insert(u"QUENDA_PDF_FOLDER"_s, dir.filePath(u"slips"_s));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The inspection list as a workbook, made by write-sheet.
    QString list(const QByteArray &rows)
    {
        // The header fixes the column order the rows must follow: sequence number, ISBN, title,
        // author, publisher, year.
        writeFile(dir.filePath(u"list.tsv"_s), "순번\tISBN\t도서명\t저자\t출판사\t출판년도\n" + rows);
        const QString path = dir.filePath(u"list.xlsx"_s);
        // The workbook path is returned even when write-sheet fails; that failure is recorded
        // here, and the test's own checks then fail on the missing list.
        EXPECT_EQ(batch({u"write-sheet"_s, dir.filePath(u"list.tsv"_s), path}).status, 0);
        return path;
    }

    // Holds every input and output of one test and is removed with the fixture.
    QTemporaryDir dir;
    FakeItemLookupProcess service;
    // Set by SetUp from service.start; batch hands it to the program.
    QString host;
};

TEST_F(BatchInspectTest, LookupPrintsOneReplyLinePerIsbn)
{
    // The second argument is an ISBN-10; it comes back as its ISBN-13, 9788901095714, so lookup
    // takes both lengths.
    const BatchRun found = batch({u"lookup"_s, u"9788992036320"_s, u"8901095710"_s});
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    // Fields are ISBN, title, author, publisher and year joined by |; the | inside a title is
    // printed as is, so that line has one field more.
    EXPECT_EQ(found.out,
              u"9788992036320|도시탐험가들|제프 채프먼 지음|비채|2007\n"
              u"9788901095714|Charlotte's Web|2|이현우|웅진씽크빅|2009\n"_s);
    const BatchRun missing = batch({u"lookup"_s, u"9791185264035"_s, u"9780000000000"_s});
    // One ISBN not found makes the whole run status 1, yet the found one is still printed.
    EXPECT_EQ(missing.status, 1);
    // The empty author shows as ||, the date 31 Dec 2013 15:00 GMT prints as the year 2014, and
    // the ISBN that failed still gets an empty line, so output lines match arguments one for one.
    EXPECT_EQ(missing.out, u"9791185264035|수도원에 간 CEO (개정판)||다반|2014\n\n"_s);
    EXPECT_EQ(missing.err, u"ISBN 9780000000000 도서정보 조회 실패: 해당 도서가 없습니다.\n"_s);
    // No ISBN at all is bad usage, status 2.
    EXPECT_EQ(batch({u"lookup"_s}).status, 2);
    // What the service sends stays on its line, and no control character reaches the terminal.
    const BatchRun controls = batch({u"lookup"_s, u"9788932917245"_s});
    // CSI and NEL each become one space, and the ISO date 2014-05-19 gives the year 2014.
    EXPECT_EQ(controls.out, u"9788932917245|소년이 31m 온다|한강 지음|창비|2014\n"_s);
}

TEST_F(BatchInspectTest, InspectMarksPrintsAndSavesTheList)
{
    // Row 1 holds the ISBN-10 of the book that row 3 lists as ISBN-13, row 2 has no ISBN, and row
    // 4 carries a | in its title.
    const QString sheet = list("1\t8992036320\t도시탐험가들\t\t비채\t2007\n"
                               "2\t\t수도원에 간 CEO\t\t다반\t2014\n"
                               "3\t9788992036320\t도시탐험가들\t\t비채\t2007\n"
                               "4\t9788901095714\tCharlotte's Web|2\t\t\t\n");
    // Starts with the UTF-8 byte order mark and uses CRLF line ends with one blank line; the blank
    // line prints nothing.
    writeFile(dir.filePath(u"scans.txt"_s),
              "\xEF\xBB\xBF"
              "9788992036320\r\n9791185264035\r\n\r\n"
              "8992036320\r\n9788992036320\r\n9780000000000\r\n9788901095714\r\n");
    const QString pdf = dir.filePath(u"slips.pdf"_s);
    const QString result = dir.filePath(u"result.xls"_s);
    // --fields names list columns by their header text.
    const BatchRun r = batch({u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, dir.filePath(u"scans.txt"_s),
                              u"--fields"_s, u"순번,ISBN,도서명"_s, u"--pdf"_s, pdf, u"--out"_s, result});
    // Status 1 because one scan fails lookup and one matches no row.
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    // The three scans of the same book take row 1, then row 3, then print no match; the scan
    // 9791185264035 fills row 2, which had no ISBN; the lookup failure is printed in order among
    // the rows on standard output.
    EXPECT_EQ(r.out,
              u"row 1\nrow 2\nrow 3\nno match\n"
              u"ISBN 9780000000000 도서정보 조회 실패: 해당 도서가 없습니다.\nrow 4\n"_s);

    HostProcess info;
    info.start(hostProgram(u"pdfinfo"_s), {hostPath(pdf)});
    info.waitForFinished(30000);
    // Four pages, one slip for each of the four marked rows.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(u"Pages:\\s+4\\n"_s)));
    HostProcess text;
    text.start(hostProgram(u"pdftotext"_s), {u"-f"_s, u"2"_s, u"-l"_s, u"2"_s, hostPath(pdf), u"-"_s});
    text.waitForFinished(30000);
    // The second slip, for row 2, carries the ISBN the scan supplied.
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(u"9791185264035"_s));

    // The saved list as xlrd reads it: every row yellow, ISBN-13s written as text.
    const QJsonArray rows = IndependentReaders::dump(result)[u"sheets"_s].toArray()[0].toObject()[u"rows"_s].toArray();
    ASSERT_EQ(rows.size(), 5);
    for (int row = 1; row <= 4; ++row) {
        const QJsonArray isbn = rows[row].toArray()[1].toArray();
        EXPECT_EQ(isbn[0].toString(), u"s"_s);
        EXPECT_EQ(isbn[2].toString(), u"FFFF00"_s);
    }
    // Row 1's ISBN-10 was saved as 9788992036320, and row 2's empty ISBN was filled from the scan.
    EXPECT_EQ(rows[1].toArray()[1].toArray()[1].toString(), u"9788992036320"_s);
    EXPECT_EQ(rows[2].toArray()[1].toArray()[1].toString(), u"9791185264035"_s);
}

TEST_F(BatchInspectTest, TheSummarySaysWhatDidNotComeAndWhatMatchedNoRow)
{
    const QString sheet = list("1\t9788992036320\t도시탐험가들\t\t비채\t2007\n"
                               "2\t0012345678\t로쟈의 인문학 서재\t이현우\t웅진씽크빅\t2009\n");
    // One scan matches row 1, one is found by the service but is on no row, and one fails lookup;
    // row 2 is never scanned.
    writeFile(dir.filePath(u"scans.txt"_s), "9788992036320\n9791185264035\n9780000000000\n");
    // With no --pdf the slips go to QUENDA_PDF_FOLDER, which has to exist.
    QDir(dir.path()).mkdir(u"slips"_s);
    const QString report = dir.filePath(u"report.xlsx"_s);
    const BatchRun r =
        batch({u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, dir.filePath(u"scans.txt"_s), u"--fields"_s, u"순번"_s,
               u"--out"_s, dir.filePath(u"result.xls"_s), u"--report"_s, report});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    // The scans' times differ from run to run: the lines are compared without them.
    QString told = r.err;
    // A tab, a date and a time to the second, and a tab become a placeholder, so only the time
    // column is masked.
    told.replace(QRegularExpression(u"\\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t"_s), u"\t(time)\t"_s);
    // Summary line, then the unscanned rows with all their list columns, then the scans on no row,
    // each with ISBN, title from the service, time and reason; the failed lookup has an empty
    // title.
    EXPECT_EQ(told,
              u"입고 1권 / 미입고 1권\n"
              u"미입고\n\t2\t0012345678\t로쟈의 인문학 서재\t이현우\t웅진씽크빅\t2009\n"
              u"목록외\n\t9791185264035\t수도원에 간 CEO (개정판)\t(time)\t목록에 없음\n"
              u"\t9780000000000\t\t(time)\t조회 실패: 해당 도서가 없습니다.\n"_s);

    const QJsonObject d = IndependentReaders::dump(report);
    // The report has exactly these two sheets, in this order.
    EXPECT_EQ(IndependentReaders::sheetNames(d), (QStringList{u"미입고"_s, u"목록외"_s}));
    const QJsonArray open = IndependentReaders::sheetRows(d, u"미입고"_s);
    ASSERT_EQ(open.size(), 2);
    // The ISBN stays text, keeping its two leading zeros.
    EXPECT_EQ(open[1].toArray()[1].toArray()[1].toString(), u"0012345678"_s);
    const QJsonArray other = IndependentReaders::sheetRows(d, u"목록외"_s);
    // Header plus the two scans on no row; row 2, column 3 holds the failure reason.
    ASSERT_EQ(other.size(), 3);
    EXPECT_EQ(other[1].toArray()[1].toArray()[1].toString(), u"수도원에 간 CEO (개정판)"_s);
    EXPECT_EQ(other[2].toArray()[3].toArray()[1].toString(), u"조회 실패: 해당 도서가 없습니다."_s);
}

TEST_F(BatchInspectTest, EveryScanMatchedIsSuccessAndWithoutPdfTheSlipsGoWhereTheWindowsGo)
{
    const QString sheet = list("1\t9788992036320\t도시탐험가들\t\t\t\n");
    writeFile(dir.filePath(u"scans.txt"_s), "9788992036320\n");
    QDir(dir.path()).mkdir(u"slips"_s);
    const BatchRun r = batch({u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, dir.filePath(u"scans.txt"_s),
                              u"--fields"_s, u"기타"_s, u"--out"_s, dir.filePath(u"result"_s)});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"row 1\n"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"result.xls"_s)));
    // One PDF of slips lands in the folder set by QUENDA_PDF_FOLDER.
    EXPECT_EQ(QDir(dir.filePath(u"slips"_s)).entryList({u"*.pdf"_s}, QDir::Files).size(), 1);
}

TEST_F(BatchInspectTest, BadUsageAndUnreadableListsAreStatusTwo)
{
    const QString sheet = list("1\t9788992036320\t도시탐험가들\t\t\t\n");
    writeFile(dir.filePath(u"scans.txt"_s), "9788992036320\n");
    const QString scans = dir.filePath(u"scans.txt"_s);
    const QString out = dir.filePath(u"r.xlsx"_s);
    // In order: no options, no --fields, the field 가격 which is refused, --out with no value, an
    // unknown option, a list that does not exist, a list that is a text file, and scans that do
    // not exist.
    const QList<QStringList> cases = {
        {u"inspect"_s},
        {u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, scans, u"--out"_s, out},
        {u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, scans, u"--fields"_s, u"순번,가격"_s, u"--out"_s, out},
        {u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, scans, u"--fields"_s, u"순번"_s, u"--out"_s},
        {u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, scans, u"--fields"_s, u"순번"_s, u"--bogus"_s, u"x"_s,
         u"--out"_s, out},
        {u"inspect"_s, u"--sheet"_s, dir.filePath(u"missing.xlsx"_s), u"--scans"_s, scans, u"--fields"_s, u"순번"_s,
         u"--out"_s, out},
        {u"inspect"_s, u"--sheet"_s, scans, u"--scans"_s, scans, u"--fields"_s, u"순번"_s, u"--out"_s, out},
        {u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, dir.filePath(u"none.txt"_s), u"--fields"_s, u"순번"_s,
         u"--out"_s, out},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const BatchRun r = batch(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.isEmpty());
    }
    // No case creates the output workbook.
    EXPECT_FALSE(QFile::exists(out));
}

// An output that cannot be written is a failure of the run (1), as for slip and labels, not bad
// usage (2).
TEST_F(BatchInspectTest, ASlipFileThatCannotBeWrittenIsStatusOne)
{
    const QString sheet = list("1\t9788992036320\t도시탐험가들\t\t\t\n");
    writeFile(dir.filePath(u"scans.txt"_s), "9788992036320\n");
    // The PDF is to go into a folder that does not exist, so the slip file cannot be created.
    const BatchRun r = batch({u"inspect"_s, u"--sheet"_s, sheet, u"--scans"_s, dir.filePath(u"scans.txt"_s),
                              u"--fields"_s, u"순번"_s, u"--pdf"_s, dir.filePath(u"no such folder/slips.pdf"_s),
                              u"--out"_s, dir.filePath(u"result"_s)});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    // The message names the path that failed.
    EXPECT_TRUE(r.err.contains(u"no such folder"_s)) << r.err.toStdString();
}

} // namespace
