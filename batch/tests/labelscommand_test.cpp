/*
 * Runs quenda-batch labels as a separate process and checks the PDF it writes with host tools:
 * pdftotext for the printed text, and pdftoppm with zbarimg for the barcodes. The LabelsCommand
 * fixture writes a 30-row TSV into its temporary folder before each test, and every run writes the
 * same out.pdf there, which later runs in a test overwrite. Inputs come as that TSV, as MARC files
 * and as workbooks from the examples folder, with the front and back templates shipped beside the
 * program. Status 0 is success, 2 bad usage, and 1 an input or template that cannot be used.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/hosttools.h"

namespace {

struct BatchRun {
    int status;
    QString out;
    QString err;
};

// The wait's result is not checked; a run that does not finish in 120 seconds shows up in the exit
// code and output the caller compares.
BatchRun quendaBatch(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString pdfText(const QString &pdf)
{
    HostProcess process;
    // The trailing - makes pdftotext write to standard output.
    process.start(hostProgram(QStringLiteral("pdftotext")), {hostPath(pdf), QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class LabelsCommand : public ::testing::Test
{
protected:
    // Members are set before this body runs, in declaration order, so dir must stay declared
    // before tsv and pdf, which take their paths from it.
    LabelsCommand()
    {
        QFile file(tsv);
        file.open(QIODevice::WriteOnly);
        file.write("fld1\tfld2\tfld3\tfld4\tfld5\tfld6\n");
        // Row i gets 813.i in the second column, 김iㄱ in the third and EM plus i padded to six
        // digits in the sixth, e.g. i = 2 gives 813.2, 김2ㄱ and EM000002; the first column stays
        // empty.
        for (int i = 1; i <= 30; ++i)
            file.write(QStringLiteral("\t813.%1\t김%1ㄱ\t\t\tEM%2\n").arg(i).arg(i, 6, 10, QLatin1Char('0')).toUtf8());
    }
    QTemporaryDir dir;
    const QString tsv = dir.filePath(QStringLiteral("books.tsv"));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const QString front = QStringLiteral(QUENDA_DIST_DIR "/frontLabel.eti");
    const QString back = QStringLiteral(QUENDA_DIST_DIR "/backLabel.eti");
};

TEST_F(LabelsCommand, RendersTheChosenRowsFromTheStartPosition)
{
    // 2,5-7 picks four rows, 2, 5, 6 and 7, placed from label position 20 onward, which spills
    // them onto a second page.
    const BatchRun run = quendaBatch({"labels", "--template", front, "--tsv", tsv, "--institution", "한빛도서관",
                                      "--rows", "2,5-7", "--start", "20", "--pdf", pdf});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("4 labels on 2 pages: %1").arg(pdf));
    const QString text = pdfText(pdf);
    for (const char *shown : {"EM000002", "EM000005", "EM000006", "EM000007"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    // Row 1 was not chosen, so its number must not appear.
    EXPECT_FALSE(text.contains(QLatin1String("EM000001")));
    // The institution name is printed once on each label.
    EXPECT_EQ(text.count(QStringLiteral("한빛도서관")), 4);
}

TEST_F(LabelsCommand, SpineLabelsOfAllRows)
{
    const BatchRun run = quendaBatch({"labels", "--template", back, "--tsv", tsv, "--pdf", pdf});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // All 30 rows fit on one page of the spine template.
    EXPECT_TRUE(run.out.startsWith(QLatin1String("30 labels on 1 pages")));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("김30ㄱ")));
}

TEST_F(LabelsCommand, ReadsMarcFilesAndWorkbooksAlike)
{
    const QString examples = QStringLiteral(QUENDA_SOURCE_DIR "/examples/");
    // The same delivery four ways: CP949 MARC, UTF-8 MARC with --utf8, and the list as xlsx and as
    // xls.
    const QStringList inputs[] = {{"--marc", examples + "delivery_cp949.mrc"},
                                  {"--marc", examples + "delivery_utf8.mrc", "--utf8"},
                                  {"--sheet", examples + "label_worklist.xlsx"},
                                  {"--sheet", examples + "label_worklist.xls"}};
    QString first;
    for (const QStringList &input : inputs) {
        SCOPED_TRACE(input.join(' ').toStdString());
        const BatchRun run = quendaBatch(QStringList{"labels", "--template", back, "--pdf", pdf} + input);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QLatin1String("12 labels on 1 pages")));
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("손66ㅇ")));
        // The first input's text becomes the reference every other input must reproduce exactly.
        if (first.isEmpty())
            first = text;
        EXPECT_EQ(text, first);
    }
}

// What zbarimg, an independent decoder, reads from the first page of a PDF file, one line a barcode.
QStringList scannedBarcodes(const QString &pdf, const QString &folder)
{
    HostProcess render;
    // -singlefile writes page.png with no page-number suffix, so the name read below is known; -f
    // 1 renders only the first page, at 300 dpi in grey.
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    render.start(hostProgram(QStringLiteral("pdftoppm")),
                 {"-r", "300", "-gray", "-png", "-singlefile", "-f", "1", hostPath(pdf), hostPath(prefix)});
    render.waitForFinished(60000);
    HostProcess zbar;
    // --raw prints only the decoded data of each barcode, one per line.
    zbar.start(hostProgram(QStringLiteral("zbarimg")), {QStringLiteral("--quiet"), QStringLiteral("--raw"), hostPath(prefix + ".png")});
    zbar.waitForFinished(60000);
    QStringList codes = QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Sorted so the order in which zbarimg finds the barcodes does not matter.
    codes.sort();
    return codes;
}

TEST_F(LabelsCommand, ByCopiesEachCopyOfATitleGetsItsOwnLabels)
{
    // The first title of the delivery comes in three copies, groups of one 049 field.
    const QString copies = QStringLiteral(QUENDA_SOURCE_DIR "/examples/copies_cp949.mrc");
    const BatchRun spine =
        quendaBatch({"labels", "--template", back, "--marc", copies, "--copies", "--rows", "1-3", "--pdf", pdf});
    ASSERT_EQ(spine.status, 0) << spine.err.toStdString();
    EXPECT_TRUE(spine.out.startsWith(QLatin1String("3 labels on 1 pages")));
    const QString text = pdfText(pdf);
    // Each copy's spine label repeats the call number and adds its own copy mark, c.1 to c.3, in
    // that order.
    EXPECT_EQ(text.count(QStringLiteral("손66ㅇ")), 3);
    for (const char *copy : {"c.1", "c.2", "c.3"})
        EXPECT_EQ(text.count(QLatin1String(copy)), 1) << copy;
    EXPECT_LT(text.indexOf(QLatin1String("c.1")), text.indexOf(QLatin1String("c.2")));
    EXPECT_LT(text.indexOf(QLatin1String("c.2")), text.indexOf(QLatin1String("c.3")));

    const BatchRun cover = quendaBatch({"labels", "--template", front, "--marc", copies, "--copies", "--rows", "1-3",
                                        "--institution", "한빛도서관", "--pdf", pdf});
    ASSERT_EQ(cover.status, 0) << cover.err.toStdString();
    // Each copy's cover label carries its own registration number as a barcode.
    EXPECT_EQ(scannedBarcodes(pdf, dir.path()), (QStringList{"EM0000020001", "EM0000020002", "EM0000020003"}));

    // Without --copies the title is one row with its first copy's registration number.
    const BatchRun titles = quendaBatch(
        {"labels", "--template", front, "--marc", copies, "--rows", "1", "--institution", "한빛도서관", "--pdf", pdf});
    ASSERT_EQ(titles.status, 0) << titles.err.toStdString();
    // Only the first copy's number is printed.
    EXPECT_EQ(scannedBarcodes(pdf, dir.path()), QStringList{"EM0000020001"});
}

TEST_F(LabelsCommand, CopiesIsForMarcFilesOnly)
{
    // --copies with a TSV is bad usage, status 2, and the message names the option.
    const BatchRun run = quendaBatch({"labels", "--template", back, "--tsv", tsv, "--copies", "--pdf", pdf});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QLatin1String("--copies"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(LabelsCommand, RefusesBadInput)
{
    const QString damaged = dir.filePath(QStringLiteral("frontLabel.eti"));
    QFile file(damaged);
    file.open(QIODevice::WriteOnly);
    // Truncated JSON: the closing brace is missing.
    file.write("{\"format\": \"quenda-label-template\", \"version\": 1");
    file.close();
    // The shipped cover template with its labels moved off the paper.
    const QString offPaper = dir.filePath(QStringLiteral("offPaper.eti"));
    {
        QFile shipped(front);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(shipped.readAll()).object();
        QJsonObject sheet = root.value(QStringLiteral("sheet")).toObject();
        // A left margin of 400 pushes the labels past the paper width.
        sheet.insert(QStringLiteral("marginLeft"), 400);
        root.insert(QStringLiteral("sheet"), sheet);
        QFile moved(offPaper);
        ASSERT_TRUE(moved.open(QIODevice::WriteOnly));
        moved.write(QJsonDocument(root).toJson());
    }
    // Status 1 for a broken template, a template off the paper, a missing TSV and a TSV passed as
    // --sheet; status 2 for a reversed --rows range, a --start of 22, no --pdf, and both --tsv and
    // --sheet. The message must name the file, option or problem.
    const struct {
        QStringList args;
        int status;
        const char *message;
    } cases[] = {
        {{"labels", "--template", damaged, "--tsv", tsv, "--pdf", pdf}, 1, "frontLabel.eti"},
        {{"labels", "--template", offPaper, "--tsv", tsv, "--pdf", pdf}, 1, "용지 너비"},
        {{"labels", "--template", front, "--tsv", dir.filePath("none.tsv"), "--pdf", pdf}, 1, "none.tsv"},
        {{"labels", "--template", front, "--tsv", tsv, "--rows", "3-1", "--pdf", pdf}, 2, "--rows"},
        {{"labels", "--template", front, "--tsv", tsv, "--start", "22", "--pdf", pdf}, 2, "--start"},
        {{"labels", "--template", front, "--tsv", tsv}, 2, "usage"},
        {{"labels", "--template", front, "--tsv", tsv, "--sheet", tsv, "--pdf", pdf}, 2, "usage"},
        {{"labels", "--template", front, "--sheet", tsv, "--pdf", pdf}, 1, "books.tsv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const BatchRun run = quendaBatch(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
    // No case writes the PDF.
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
