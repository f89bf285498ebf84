/*
 * Tests the label document TPLLab and its printing. The tests cover loading and saving templates
 * by file name, a headless preview written to PDF with the question answers filled in, when the
 * page-progress dialog shows itself, and the preview dialog's paging. The PDFs are checked with
 * the host's pdftotext and pdfinfo tools. The LabelDocument fixture points the PDF folder setting
 * into a temporary directory and installs a question hook that answers every prompt. Its
 * destructor clears both, so later tests see neither.
 */
#include "labels/labelpreviewdialog.h"
#include "labels/pageprogress.h"
#include "shell/ui/messages.h"
#include "labels/pllab.h"
#include "shell/core/settings.h"
#include "labels/engine/templatefile.h"
#include "testsupport/hosttools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs pdftotext with -layout and writes to standard output ("-"), waiting up to a minute, then
// decodes the output as UTF-8; a failed run gives an empty string.
QString pdfText(const QString &pdf)
{
    HostProcess process;
    process.start(hostProgram(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), hostPath(pdf), QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line; gives -1 when no such line comes back, as
// when the tool fails.
int pdfPages(const QString &pdf)
{
    HostProcess process;
    process.start(hostProgram(QStringLiteral("pdfinfo")), {hostPath(pdf)});
    process.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// A document with a template of a data text and a question, and a PDF folder to print into.
class LabelDocument : public ::testing::Test
{
protected:
    LabelDocument()
    {
        // Settings is handled as a value: it is copied, changed and installed again as the
        // instance.
        Settings settings = Settings::instance();
        settings.set(Settings::Key::PdfFolder, dir.filePath(QStringLiteral("pdf")));
        Settings::setInstance(settings);
        LabelElement number;
        number.kind = LabelElement::Kind::DataText;
        number.field = QStringLiteral("fld6");
        number.box = QRectF(2, 2, 56, 10);
        LabelElement question;
        question.kind = LabelElement::Kind::Question;
        question.text = QStringLiteral("학기");
        question.box = QRectF(2, 20, 56, 10);
        labelTemplate.elements << number << question;
        // Two rows whose sixth value is what the fld6 element prints; the preview test looks for
        // EM001 and EM002.
        data.fill({{"", "", "", "", "", "EM001"}, {"", "", "", "", "", "EM002"}}, {});
        document.setDataSet(&data);
        // The hook answers every prompt with the same text and returns true, so each question
        // label prints that answer.
        TPLLab::setQuestionHook([](const QStringList &prompts, QHash<QString, QString> *answers) {
            for (const QString &prompt : prompts)
                answers->insert(prompt, QStringLiteral("이학기"));
            return true;
        });
    }
    ~LabelDocument() override
    {
        TPLLab::setQuestionHook({});
        Settings settings = Settings::instance();
        settings.set(Settings::Key::PdfFolder, QString());
        Settings::setInstance(settings);
    }

    QTemporaryDir dir;
    LabelTemplate labelTemplate;
    LabelDataSet data{949};
    TPLLab document;
};

TEST_F(LabelDocument, UnreadableTemplateLeavesTheDocumentEmptyAndSaysWhy)
{
    document.setLabelTemplate(labelTemplate);
    const QString path = dir.filePath(QStringLiteral("frontLabel.eti"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON stops before its closing brace, so the template cannot be read.
    file.write("{\"format\": \"quenda-label-template\", \"version\": 1, \"paper\": 3");
    file.close();
    EXPECT_FALSE(document.LoadLabel(path));
    // The failed load clears the template that was set before it rather than keeping it.
    EXPECT_TRUE(document.labelTemplate().elements.isEmpty());
    EXPECT_TRUE(document.lastError().contains("frontLabel.eti"));
    // A file that does not exist fails as well, and the error names that file.
    EXPECT_FALSE(document.LoadLabel(dir.filePath(QStringLiteral("backLabel.eti"))));
    EXPECT_TRUE(document.lastError().contains("backLabel.eti"));
}

TEST_F(LabelDocument, SaveAndLoadByFileName)
{
    document.setLabelTemplate(labelTemplate);
    const QString path = dir.filePath(QStringLiteral("backLabel.eti"));
    ASSERT_TRUE(document.SaveLabel(path)) << document.lastError().toStdString();
    TPLLab other;
    ASSERT_TRUE(other.LoadLabel(path));
    // A template saved by one document and loaded by another must compare equal to the one saved.
    EXPECT_EQ(other.labelTemplate(), labelTemplate);
}

TEST_F(LabelDocument, HeadlessPreviewWritesThePdfWithTheAnswers)
{
    document.setLabelTemplate(labelTemplate);
    document.Preview();
    const QString pdf = document.lastOutput();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf.startsWith(dir.filePath(QStringLiteral("pdf"))));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("EM001"));
    EXPECT_TRUE(text.contains("EM002"));
    // Two labels, each with one question element, give exactly two answers in the text.
    EXPECT_EQ(text.count(QStringLiteral("이학기")), 2);
}

// Whether the moment has passed is the dialog's own clock. Ours starts before it and is read after,
// so a printout that ends within the moment by ours ended within it by the dialog's too; a machine
// too loaded for that tries again.
TEST(PageProgress, AShortPrintoutShowsNothing)
{
    QWidget window;
    window.show();
    QElapsedTimer tries;
    tries.start();
    bool withinTheMoment = false;
    // Tries again for up to 30 s until one run is timed within the moment.
    while (!withinTheMoment && tries.elapsed() < 30000) {
        QElapsedTimer printout;
        printout.start();
        PageProgress progress(&window);
        const LabelPdfWriter::Progress report = progress.callback();
        for (int page = 1; page <= 3; ++page)
            report(page, 3);
        const bool visible = progress.dialog()->isVisible();
        // The check counts only when our own timer, started earlier and read later, shows less
        // than the dialog's minimumDuration.
        if (printout.elapsed() < progress.dialog()->minimumDuration()) {
            withinTheMoment = true;
            EXPECT_FALSE(visible);
        }
    }
    EXPECT_TRUE(withinTheMoment) << "no printout of three pages ended within the moment in 30 s";
}

TEST(PageProgress, ALongPrintoutShowsWhichPageItIsOn)
{
    QWidget window;
    window.show();
    PageProgress progress(&window);
    const LabelPdfWriter::Progress report = progress.callback();
    // Pages come until the bar appears, as slowly as the machine makes them.
    QElapsedTimer waited;
    waited.start();
    int done = 0;
    // Stays short of 4762 because a QProgressDialog by default resets and hides once its value
    // reaches the maximum.
    while (!progress.dialog()->isVisible() && done < 4700 && waited.elapsed() < 30000) {
        report(++done, 4762);
        QThread::msleep(5);
    }
    ASSERT_TRUE(progress.dialog()->isVisible()) << "after " << done << " pages";
    // The bar follows no more often than it repaints; after a pause longer than that, the next
    // page shows.
    QThread::msleep(100);
    report(done + 1, 4762);
    // The label names the page after the last one reported. For example, with done = 10,
    // report(11, 4762) sets the value to 11 and the label to "페이지 12 / 4762".
    EXPECT_EQ(progress.dialog()->labelText(), QStringLiteral("페이지 %1 / 4762").arg(done + 2));
    EXPECT_EQ(progress.dialog()->maximum(), 4762);
    EXPECT_EQ(progress.dialog()->value(), done + 1);
}

TEST_F(LabelDocument, PreviewPagesStartPositionAndOutlines)
{
    for (int i = 0; i < 40; ++i)
        data.append({"", "", "", "", "", QStringLiteral("R%1").arg(i)}); // 42 labels: two full sheets of 21
    const LabelRenderer renderer(labelTemplate, &data);
    LabelPreviewDialog preview(renderer);
    EXPECT_EQ(preview.pageCount(), 2);
    // With start position 5 the labels begin partway into the first sheet, so 42 labels spill onto
    // a third page.
    preview.setStartPosition(5);
    EXPECT_EQ(preview.pageCount(), 3);
    // Asking for page 9 of 3 leaves the zero-based current page at 2, the last one.
    preview.showPage(9);
    EXPECT_EQ(preview.currentPage(), 2);
    preview.setOutlines(true);
    EXPECT_TRUE(preview.options().outlines);
    MessageCapture capture;
    preview.print(); // with a PDF folder set, printing writes the PDF there
    ASSERT_EQ(capture.texts.size(), 1);
    const QString pdf = preview.lastOutput();
    // The one message shown names the PDF file that printing wrote.
    EXPECT_TRUE(capture.texts.first().contains(QFileInfo(pdf).fileName()));
    EXPECT_EQ(pdfPages(pdf), 3);
}

} // namespace
