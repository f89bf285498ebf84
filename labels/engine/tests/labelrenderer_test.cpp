/*
 * Tests LabelRenderer and LabelPdfWriter by writing real PDFs and reading their words back with
 * pdfWords. The LabelPdf fixture builds a template with two data-text elements. render appends
 * numbered records, writes the file while recording progress, and checks the page count found in
 * the PDF against the renderer's. cellOf maps each word back to the sheet cell that holds it, so
 * the tests can check order across then down, start position, calibration offsets, disk-full
 * failure and value lookup.
 */
#include "labels/engine/labelpdfwriter.h"
#include "labels/engine/labelrenderer.h"
#include "pdfwords.h"
#include "testsupport/smalldisk.h"

#include <QFile>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 3 × 7 sheet whose labels show their registration number and class number.
class LabelPdf : public ::testing::Test
{
protected:
    LabelPdf()
    {
        // The registration number sits 2–12 mm from each label's top and the class number 15–25
        // mm, so the tests can tell them apart by height.
        LabelElement number;
        number.kind = LabelElement::Kind::DataText;
        number.field = QStringLiteral("fld6");
        number.box = QRectF(2, 2, 56, 10);
        LabelElement classNumber = number;
        classNumber.field = QStringLiteral("fld2");
        classNumber.box = QRectF(2, 15, 56, 10);
        labelTemplate.elements << number << classNumber;
    }

    QList<PdfWord> render(int records, int start, int *pages)
    {
        for (int i = 0; i < records; ++i)
            data.append({QString(), QStringLiteral("한%1").arg(i + 1), QString(), QString(), QString(),
                         QStringLiteral("EM%1").arg(i + 1, 5, 10, QLatin1Char('0'))});
        LabelRenderer renderer(labelTemplate, &data);
        LabelRenderer::Options options;
        options.startPosition = start;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        // Each progress call is recorded in order, so the test can compare the whole sequence.
        const auto progress = [this](int done, int pages) { reported << qMakePair(done, pages); };
        EXPECT_TRUE(LabelPdfWriter::write(renderer, pdf, options, &error, progress)) << error.toStdString();
        const QList<PdfWord> words = pdfWords(pdf, pages);
        // The renderer's own page count must match the pages pdftotext found.
        EXPECT_EQ(renderer.pageCount(options), *pages);
        return words;
    }

    // The cell (0-based across then down, page included) in which a word's centre lies; -1 for none.
    int cellOf(const PdfWord &word) const
    {
        const SheetLayout &layout = labelTemplate.layout;
        // Only one page's cells are searched; word.page then adds whole pages, so cell 0 on page 1
        // is 21.
        for (int i = 0; i < layout.labelsPerPage(); ++i)
            if (layout.cellRect(i).contains(word.box.center()))
                return word.page * layout.labelsPerPage() + i;
        return -1;
    }

    QTemporaryDir dir;
    LabelTemplate labelTemplate;
    LabelDataSet data{949};
    QList<QPair<int, int>> reported; // (pages done, pages in all) as the writer told them
};

TEST_F(LabelPdf, PagesThatDoNotFitOnTheDiskAreAnErrorAndLeaveTheEarlierFile)
{
    SmallDisk disk;
    REQUIRE_SMALL_DISK(disk);
    const QString pdf = disk.path() + QStringLiteral("labels.pdf");
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier labels");
    }
    // With only 4096 bytes free, the 60 labels cannot be written, so the write must fail.
    disk.leaveFree(4096);
    for (int i = 0; i < 60; ++i)
        data.append({QString(), QStringLiteral("한%1").arg(i + 1), QString(), QString(), QString(), QStringLiteral("EM1")});
    LabelRenderer renderer(labelTemplate, &data);
    QString error;
    EXPECT_FALSE(LabelPdfWriter::write(renderer, pdf, LabelRenderer::Options(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("디스크 공간이 부족합니다"))) << error.toStdString();
    QFile earlier(pdf);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // After the failed write, the earlier file is still there byte for byte.
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier labels"));
}

TEST_F(LabelPdf, EachPageIsReportedAsItIsPainted)
{
    int pages = 0;
    render(45, 1, &pages); // 21 labels a sheet: three pages
    ASSERT_EQ(pages, 3);
    // One report after each painted page, with the total known from the start.
    EXPECT_EQ(reported, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(LabelPdf, EveryLabelLandsInItsCellAcrossThenDown)
{
    int pages = 0;
    const QList<PdfWord> words = render(45, 1, &pages);
    EXPECT_EQ(pages, 3); // 21 + 21 + 3
    int found = 0;
    for (const PdfWord &word : words) {
        if (word.text.startsWith(QLatin1String("EM"))) {
            // EM number n must be in cell n − 1, so EM00022 is the first cell of page 1.
            EXPECT_EQ(cellOf(word), word.text.mid(2).toInt() - 1) << word.text.toStdString();
            // Registration numbers lie in the top 12 mm of their cell and class numbers, below,
            // more than 15 mm down.
            EXPECT_LT(word.box.center().y() - labelTemplate.layout.cellRect(cellOf(word) % 21).y(), 12);
            ++found;
        } else if (word.text.startsWith(QStringLiteral("한"))) {
            EXPECT_EQ(cellOf(word), word.text.mid(1).toInt() - 1) << word.text.toStdString();
            EXPECT_GT(word.box.center().y() - labelTemplate.layout.cellRect(cellOf(word) % 21).y(), 15);
            ++found;
        }
    }
    // 45 records with two words each.
    EXPECT_EQ(found, 90);
}

TEST_F(LabelPdf, StartPositionLeavesTheFirstCellsEmpty)
{
    int pages = 0;
    const QList<PdfWord> words = render(18, 5, &pages);
    EXPECT_EQ(pages, 2); // cells 5–21 hold 17 labels, the 18th goes over
    QList<int> cells;
    for (const PdfWord &word : words)
        if (word.text.startsWith(QLatin1String("EM"))) {
            cells << cellOf(word);
            // The start position is 1-based, so start 5 puts EM00001 in 0-based cell 4, which is
            // the number plus 3.
            EXPECT_EQ(cellOf(word), word.text.mid(2).toInt() + 3) << word.text.toStdString();
        }
    ASSERT_EQ(cells.size(), 18);
    for (int cell : cells)
        EXPECT_GE(cell, 4);
}

TEST_F(LabelPdf, CalibrationOffsetMovesEveryLabel)
{
    labelTemplate.layout.offsetX = 3;
    labelTemplate.layout.offsetY = -2;
    int pages = 0;
    const QList<PdfWord> words = render(1, 1, &pages);
    ASSERT_FALSE(words.isEmpty());
    const PdfWord &word = words.first();
    // The expected left edge adds offsetX (3) and the element's left (2) to 5 mm.
    EXPECT_NEAR(word.box.left(), 5 + 3 + 2, 1.0);
    // The text must lie inside the element's box moved up by offsetY: its top edge at 2 mm and its
    // bottom edge at 12 mm, each plus 10 − 2, with some slack.
    EXPECT_GT(word.box.top(), 10 - 2 + 2 - 1.5);
    EXPECT_LT(word.box.bottom(), 10 - 2 + 12 + 0.5);
}

TEST(LabelRenderer, EmptyDataSetGivesOneEmptyPage)
{
    LabelTemplate t;
    LabelDataSet data;
    LabelRenderer renderer(t, &data);
    // Even with no records there is one page to print.
    EXPECT_EQ(renderer.pageCount({}), 1);
    EXPECT_EQ(renderer.labelCount(), 0);
}

TEST(LabelRenderer, ValuesComeFromFieldsAnswersAndFixedTexts)
{
    LabelDataSet data;
    data.fill({{"R", "813.6"}}, QStringLiteral("한빛도서관"));
    // The third argument maps a question's text to its answer.
    LabelRenderer renderer(LabelTemplate(), &data, {{QStringLiteral("학년?"), QStringLiteral("3학년")}});
    LabelElement e;
    e.kind = LabelElement::Kind::DataText;
    e.field = QStringLiteral("fld7");
    EXPECT_EQ(renderer.valueFor(e, 0), "한빛도서관");
    // Row −1 gives the field's display label in braces instead of a value.
    EXPECT_EQ(renderer.valueFor(e, -1), "{기관명}");
    e.kind = LabelElement::Kind::Question;
    e.text = QStringLiteral("학년?");
    EXPECT_EQ(renderer.valueFor(e, 0), "3학년");
    e.kind = LabelElement::Kind::Text;
    e.text = QStringLiteral("도서관");
    EXPECT_EQ(renderer.valueFor(e, 0), "도서관");
}

} // namespace
