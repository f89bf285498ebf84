// quenda-batch slip: the slip window's import, search and layout without a window.
#include "testsupport/batchrun.h"
#include "testsupport/qtprinters.h"
#include "testsupport/hosttools.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The example delivery workbook kept with the sources. The expected pages below depend on its
// seventeen rows.
const QString List = QStringLiteral(QUENDA_SOURCE_DIR "/examples/slip_delivery.xlsx");

// The text of each page, as pdftotext reads it (pages end with a form feed).
QStringList pageTexts(const QString &pdf)
{
    // With "-" as its output file, pdftotext writes the text to stdout. The form feed after the
    // last page leaves an empty last piece, which is dropped so there is one entry per page.
    HostProcess process;
    process.start(hostProgram(QStringLiteral("pdftotext")), {hostPath(pdf), QStringLiteral("-")});
    process.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The field lines of a page without the marks and empty lines. Blanks are left out: between
// Hangul words pdftotext may find none, or read them as other characters.
QStringList fieldLines(const QString &page)
{
    // Keeps only characters above the space, so blanks and control characters vanish and words run
    // together. " 9788936433598 " becomes 9788936433598, and a title with spaces becomes 수도원에간CEO.
    // Lines left empty or holding only a bar are skipped.
    QStringList lines;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        QString text;
        for (QChar c : line)
            if (c > QLatin1Char(' '))
                text += c;
        if (!text.isEmpty() && text != QLatin1String("|"))
            lines << text;
    }
    return lines;
}

// slip() always puts the example list first and --pdf with the test's own path last.
class SlipCommand : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Declared after dir, so dir already exists when this initializer asks it for a path.
    const QString pdf = dir.filePath(QStringLiteral("slips.pdf"));

    BatchRun slip(const QStringList &args)
    {
        return runQuendaBatch(QStringList{QStringLiteral("slip"), QStringLiteral("--sheet"), List} + args +
                              QStringList{QStringLiteral("--pdf"), pdf});
    }
};

} // namespace

// The first and fourth scans are the same ISBN and give identical pages. "nothing" matches no row,
// so the run exits 1 with exactly one no-match line, yet the three matching scans are still
// printed. The padded scan matches despite its surrounding blanks.
TEST_F(SlipCommand, EachMatchingScanIsOnePageInScanOrder)
{
    const BatchRun run = slip({"--fields", "간지번호,ISBN", "--scan", "9788936433598", "--scan", "nothing", "--scan",
                               " 9788972923107 ", "--scan", "9788936433598"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.trimmed().split(QLatin1Char('\n')).filter(QStringLiteral("no match")),
              QStringList{QStringLiteral("no match: nothing")});
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("3 slips: ") + pdf);
    const QStringList pages = pageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(fieldLines(pages[0]), (QStringList{QStringLiteral("6"), QStringLiteral("9788936433598")}));
    EXPECT_EQ(fieldLines(pages[1]), (QStringList{QStringLiteral("5"), QStringLiteral("9788972923107")}));
    EXPECT_EQ(fieldLines(pages[2]), fieldLines(pages[0]));
    EXPECT_EQ(pages[0].count(QLatin1Char('|')), 5 + 7);
}

// With --all, each row makes one page in list order, and page k's second field reads k+1. value()
// yields an empty string on a short page, so a wrong page fails the check without going out of
// range.
TEST_F(SlipCommand, AllPrintsEveryRowInListOrder)
{
    const BatchRun run = slip({"--fields", "도서명,간지번호", "--all"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList pages = pageTexts(pdf);
    ASSERT_EQ(pages.size(), 17);
    for (int k = 0; k < 17; ++k)
        EXPECT_EQ(fieldLines(pages[k]).value(1), QString::number(k + 1));
    EXPECT_EQ(fieldLines(pages[1]).value(0), QStringLiteral("수도원에간CEO"));
}

// The scan file starts with a UTF-8 byte order mark and holds a CRLF line end, an empty line and a
// blank line. Only three pages come out, so none of these is read as a scan.
TEST_F(SlipCommand, ScansFromAFileAndOtherKeys)
{
    const QString scans = dir.filePath(QStringLiteral("scans.txt"));
    QFile file(scans);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF"
               "1\r\n\r\n  \n17\n10");
    file.close();
    const BatchRun run = slip({"--fields", "재고번호,주문처", "--key", "간지번호", "--scans", scans});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList pages = pageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(fieldLines(pages[0]), (QStringList{QStringLiteral("124511"), QStringLiteral("oo서점")}));
    EXPECT_EQ(fieldLines(pages[1]), (QStringList{QStringLiteral("125017"), QStringLiteral("한빛초등학교")}));
    EXPECT_EQ(fieldLines(pages[2]).value(0), QStringLiteral("125010"));

    const BatchRun byTitle = slip({"--fields", "ISBN", "--key", "도서명", "--scan", "데미안"});
    ASSERT_EQ(byTitle.status, 0) << byTitle.err.toStdString();
    EXPECT_EQ(fieldLines(pageTexts(pdf).value(0)), QStringList{QStringLiteral("9788937460449")});
}

// When no scan matches, the run exits 1, names each scan on its own no-match line and writes no
// PDF.
TEST_F(SlipCommand, NoMatchAtAllWritesNoFile)
{
    const BatchRun run = slip({"--fields", "ISBN", "--scan", "1", "--scan", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no match: 1\n")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("no match: 2\n")));
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(SlipCommand, BadUsageAndUnreadableListsAreStatusTwo)
{
    const QString notAList = dir.filePath(QStringLiteral("list.xlsx"));
    QFile file(notAList);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    file.close();
    // Every case exits 2 with an error, including a file that is not a workbook and a list or scan
    // file that does not exist. No case writes the PDF.
    const QList<QStringList> cases = {
        {"slip", "--sheet", List, "--fields", "ISBN", "--all"}, // no --pdf
        {"slip", "--sheet", List, "--fields", "ISBN", "--pdf", pdf}, // nothing to print
        {"slip", "--sheet", List, "--fields", "ISBN", "--all", "--scan", "1", "--pdf", pdf}, // two sources
        {"slip", "--sheet", List, "--fields", "저자", "--all", "--pdf", pdf}, // no such field
        {"slip", "--sheet", List, "--fields", "ISBN,ISBN", "--all", "--pdf", pdf}, // named twice
        {"slip", "--sheet", List, "--fields", "ISBN", "--key", "주문처", "--all", "--pdf", pdf}, // not a key
        {"slip", "--sheet", List, "--fields", "ISBN", "--scans", dir.filePath("none.txt"), "--pdf", pdf},
        {"slip", "--sheet", notAList, "--fields", "ISBN", "--all", "--pdf", pdf},
        {"slip", "--sheet", dir.filePath("missing.xlsx"), "--fields", "ISBN", "--all", "--pdf", pdf},
        {"slip", "--sheet", List, "--fields", "ISBN", "--all", "--pdf", pdf, "--extra"},
    };
    for (const QStringList &args : cases) {
        const BatchRun run = runQuendaBatch(args);
        EXPECT_EQ(run.status, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(pdf));
}
