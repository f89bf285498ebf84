/*
 * Prints slips through SlipPrinter and reads the resulting PDFs back as words with boxes in
 * millimetres. It checks where the fields and marks land, how output files are named, kept or
 * replaced, and which errors come back. A slip unit is 1/600 inch and the page keeps a
 * quarter-inch edge, so a drawing at x units starts EdgeMm + x * UnitMm from the left. There are
 * three outputs: a file per slip in a folder, pages appended to one file that appears at finish(),
 * and an installed printer route when no folder is set.
 */
#include "slips/core/slipprinter.h"

#include "slipwords.h"
#include "testsupport/smalldisk.h"
#include "testsupport/qtprinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList Row5 = {QStringLiteral("5"),
                          QStringLiteral("9788972923107"),
                          QStringLiteral("경제개혁이 나라를 살린다"),
                          QStringLiteral("1245634"),
                          QStringLiteral("oo서점"),
                          QString(),
                          QString()};

QList<int> fieldSlots(QList<int> codes)
{
    while (codes.size() < SlipLayout::SlotCount)
        codes << SlipLayout::NoField;
    return codes;
}

constexpr double PageMm = 210.0;
constexpr double EdgeMm = 6.35; // the quarter-inch margin of a PDF slip
// One slip unit, 1/600 inch, expressed in millimetres: about 0.042.
constexpr double UnitMm = 25.4 / 600;

class SlipPrinterTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    // Prints one slip into the fixture's temporary folder and returns the PDF path the printer
    // reports.
    QString printOne(const QList<int> &codes, const QStringList &cells = Row5)
    {
        SlipPrinter printer(dir.path());
        EXPECT_TRUE(printer.printSlip(fieldSlots(codes), cells)) << printer.errorString().toStdString();
        return printer.lastOutput();
    }
};

} // namespace

TEST_F(SlipPrinterTest, ExampleSlipOnAPdfPage)
{
    const QString pdf = printOne({0, 2, 1});
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QDir(dir.path()).absolutePath());
    int pages = 0;
    const QList<PdfWord> words = wordsOf(pdf, &pages);
    EXPECT_EQ(pages, 1);

    const QList<PdfWord> number = named(words, QStringLiteral("5"));
    // pdftotext may or may not see the blanks between Hangul words.
    const QList<PdfWord> title1 = wordsOnLineOf(words, QStringLiteral("경제개혁이"));
    const QList<PdfWord> isbn = named(words, QStringLiteral("9788972923107"));
    ASSERT_EQ(number.size(), 1);
    ASSERT_FALSE(title1.isEmpty());
    // joined drops the blanks, so the first title line must read exactly the ten-unit cut. "살린다"
    // lies past the cut and must be absent.
    EXPECT_EQ(joined(title1), QStringLiteral("경제개혁이나라를"));
    ASSERT_EQ(isbn.size(), 1);
    EXPECT_TRUE(named(words, QStringLiteral("살린다")).isEmpty());

    // "5" large at x = 100 units, the other lines at x = 20, one below the other.
    EXPECT_NEAR(number[0].box.left(), EdgeMm + 100 * UnitMm, 1.0);
    EXPECT_NEAR(title1[0].box.left(), EdgeMm + 20 * UnitMm, 1.0);
    EXPECT_NEAR(isbn[0].box.left(), EdgeMm + 20 * UnitMm, 1.0);
    // 35 against 18 points is about 1.94 times; 1.7 leaves room for the font's own word boxes.
    EXPECT_GT(number[0].box.height(), 1.7 * isbn[0].box.height());
    EXPECT_NEAR(number[0].box.top(), EdgeMm, 1.5);
    EXPECT_LT(number[0].box.bottom(), title1[0].box.top() + 0.5);
    EXPECT_LT(title1[0].box.bottom(), isbn[0].box.top() + 0.5);

    // Four placeholder marks at the right edge below the lines, then seven small ticks 600 units apart.
    const QList<PdfWord> placeholders = bars(words, true);
    const QList<PdfWord> ticks = bars(words, false);
    ASSERT_EQ(placeholders.size(), 4);
    ASSERT_EQ(ticks.size(), 7);
    for (const PdfWord &w : placeholders) {
        // Page width, less the quarter-inch margin, less 10 units, as in the layout.
        EXPECT_NEAR(w.box.left(), PageMm - EdgeMm - 10 * UnitMm, 1.0);
        EXPECT_GT(w.box.top(), isbn[0].box.bottom() - 0.5);
    }
    EXPECT_GT(ticks[0].box.top(), placeholders.last().box.bottom() - 0.5);
    for (int k = 0; k < 7; ++k) {
        EXPECT_NEAR(ticks[k].box.left(), PageMm - EdgeMm - 5 * UnitMm, 1.0);
        if (k > 0) {
            // The step is the measured tick height plus 600 units, converted to millimetres.
            EXPECT_NEAR(ticks[k].box.top() - ticks[k - 1].box.top(),
                        (SlipPrinter::textHeight(QStringLiteral("|"), 5) + 600) * UnitMm, 0.2);
        }
    }
}

TEST_F(SlipPrinterTest, MarksCountTheUntickedFields)
{
    struct Case {
        QList<int> codes;
        qsizetype placeholders;
    };
    // Placeholders are seven minus the ticked fields, whether the slip number is ticked first or
    // last.
    const Case cases[] = {{{1}, 6}, {{0, 1, 2, 3, 4, 5, 6}, 0}, {{1, 2, 3, 4, 5, 6, 0}, 0}};
    for (const Case &c : cases) {
        const QList<PdfWord> words = wordsOf(printOne(c.codes));
        EXPECT_EQ(bars(words, true).size(), c.placeholders);
        EXPECT_EQ(bars(words, false).size(), 7);
    }
    // The slip number is large also as the last of seven lines.
    const QList<PdfWord> words = wordsOf(printOne({1, 2, 3, 4, 5, 6, 0}));
    const QList<PdfWord> number = named(words, QStringLiteral("5"));
    const QList<PdfWord> isbn = named(words, QStringLiteral("9788972923107"));
    ASSERT_EQ(number.size(), 1);
    ASSERT_EQ(isbn.size(), 1);
    EXPECT_GT(number[0].box.height(), 1.7 * isbn[0].box.height());
    EXPECT_NEAR(number[0].box.left(), EdgeMm + 100 * UnitMm, 1.0);
    EXPECT_GT(number[0].box.top(), isbn[0].box.bottom());
}

TEST_F(SlipPrinterTest, SlipsInAFolderSortInPrintOrder)
{
    SlipPrinter printer(dir.filePath(QStringLiteral("new/slips"))); // made when missing
    QStringList written;
    for (const QString &number : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        ASSERT_TRUE(printer.printSlip(fieldSlots({0}), {number})) << printer.errorString().toStdString();
        written << printer.lastOutput();
    }
    const QDir folder(dir.filePath(QStringLiteral("new/slips")));
    // QDir::Name sorts by file name. The test requires that order to equal the printing order,
    // which the time-then-sequence names of pdfFileName give.
    const QStringList files = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(folder.filePath(files[k]), written[k]);
        const QList<PdfWord> words = wordsOf(written[k]);
        EXPECT_EQ(named(words, QString::number(k + 1)).size(), 1) << files[k].toStdString();
    }
    // Hidden is included so that a leftover dot-named temporary file would also be counted.
    EXPECT_TRUE(folder.entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden).size() == 3)
        << "no temporary files left";
}

TEST(SlipPrinterNames, NamesSortByTimeThenSequence)
{
    const QDateTime t(QDate(2026, 12, 13), QTime(1, 15, 2, 123));
    EXPECT_EQ(SlipPrinter::pdfFileName(t, 1), QStringLiteral("slip-20261213-011502-123-0001.pdf"));
    // Each name must sort after the one before it. Sequence 9 comes before 10 because of the zero
    // padding, a later millisecond comes before any lower sequence, and a time ten hours later
    // comes last even with sequence 0.
    const QStringList inOrder = {SlipPrinter::pdfFileName(t, 9), SlipPrinter::pdfFileName(t, 10),
                                 SlipPrinter::pdfFileName(t.addMSecs(1), 3),
                                 SlipPrinter::pdfFileName(t.addSecs(3600 * 10), 0)};
    QStringList sorted = inOrder;
    sorted.sort();
    EXPECT_EQ(sorted, inOrder);
}

TEST_F(SlipPrinterTest, AppendedSlipsAreThePagesOfOneFile)
{
    const QString out = dir.filePath(QStringLiteral("all.pdf"));
    // With appendToPdf set, each printSlip adds one page to the single file named here.
    SlipPrinter printer;
    ASSERT_TRUE(printer.appendToPdf(out));
    for (const QString &number : {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")})
        ASSERT_TRUE(printer.printSlip(fieldSlots({0, 1}), {number, QStringLiteral("isbn") + number}));
    EXPECT_FALSE(QFileInfo::exists(out)) << "the file appears whole, at the end";
    ASSERT_TRUE(printer.finish()) << printer.errorString().toStdString();
    EXPECT_EQ(printer.pageCount(), 3);
    int pages = 0;
    const QList<PdfWord> words = wordsOf(out, &pages);
    EXPECT_EQ(pages, 3);
    for (int k = 0; k < 3; ++k) {
        const QList<PdfWord> number = named(words, QString::number(11 + k));
        ASSERT_EQ(number.size(), 1);
        // Pages are counted from 0, in the order the slips were printed.
        EXPECT_EQ(number[0].page, k);
    }
}

TEST_F(SlipPrinterTest, AFileWithoutSlipsIsLeftAsItWas)
{
    const QString out = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    SlipPrinter printer;
    ASSERT_TRUE(printer.appendToPdf(out));
    EXPECT_FALSE(printer.finish());
    EXPECT_FALSE(printer.errorString().isEmpty());
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier"));

    SlipPrinter unwritable;
    // appendToPdf itself fails when the target's folder does not exist, before any slip is
    // printed.
    EXPECT_FALSE(unwritable.appendToPdf(dir.filePath(QStringLiteral("missing/folder/x.pdf"))));
    EXPECT_TRUE(unwritable.errorString().contains(QStringLiteral("PDF")));
}

// Slips, as one file or a file each, on a disk with one page free: an error, and a good earlier
// file of that name stays.
TEST(SlipPrinterFullDisk, ASlipThatDoesNotFitIsAnErrorAndLeavesTheEarlierFile)
{
    for (bool oneFile : {true, false}) {
        SCOPED_TRACE(oneFile ? "pages of one file" : "a file per slip");
        SmallDisk disk;
        REQUIRE_SMALL_DISK(disk);
        const QString out = disk.path() + QStringLiteral("slips.pdf");
        {
            QFile earlier(out);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier slips");
        }
        disk.leaveFree(4096);
        SlipPrinter printer(oneFile ? QString() : disk.path());
        // In the file-per-slip mode there is nothing to open first, so ok starts true. The loop
        // stops at the first failure, and finish() runs only if all three slips went through.
        bool ok = !oneFile || printer.appendToPdf(out);
        ASSERT_TRUE(ok) << printer.errorString().toStdString();
        for (int i = 0; i < 3 && ok; ++i)
            ok = printer.printSlip(fieldSlots({0, 2, 1}), Row5);
        if (oneFile && ok)
            ok = printer.finish();
        EXPECT_FALSE(ok);
        // The text looked for says that disk space is insufficient.
        EXPECT_TRUE(printer.errorString().contains(QStringLiteral("디스크 공간이 부족합니다")))
            << printer.errorString().toStdString();
        QFile earlier(out);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier slips"));
        // No other file is listed beside the earlier one, so neither a new slip file nor a partial
        // one remains.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{QStringLiteral("slips.pdf")});
    }
}

TEST_F(SlipPrinterTest, AFolderThatCannotBeMadeIsReported)
{
    // A plain file named "file" makes the folder "file/slips" impossible to create.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SlipPrinter printer(dir.filePath(QStringLiteral("file/slips")));
    EXPECT_FALSE(printer.printSlip(fieldSlots({0}), Row5));
    // The message must start with the text saying that the PDF save folder cannot be made.
    EXPECT_TRUE(printer.errorString().startsWith(QStringLiteral("PDF 저장 폴더를 만들 수 없습니다")))
        << printer.errorString().toStdString();
}

// Without a PDF folder a slip goes to the printer's route: none installed means no printer, and
// an installed one draws the slip and has the last word on success.
TEST(SlipPrinterDevice, WithoutAFolderTheSlipTakesThePrinterRoute)
{
    // An empty function clears the route. The route is static state, so it is cleared again at the
    // end for the tests that follow.
    SlipPrinter::setPrinterRoute({});
    SlipPrinter printer;
    EXPECT_FALSE(printer.printSlip(fieldSlots({0}), Row5));
    EXPECT_EQ(printer.errorString(), SlipPrinter::noPrinterText());

    int pages = 0;
    bool accept = true;
    SlipPrinter::setPrinterRoute([&](const std::function<void(QPainter &)> &paintPage, QString *error) {
        // The route receives a painting function and runs it on an 850 by 1100 white image. A page
        // still equal to a blank one would mean nothing was drawn.
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        paintPage(painter);
        painter.end();
        ++pages;
        QImage blank(page.size(), page.format());
        blank.fill(Qt::white);
        EXPECT_NE(page, blank) << "the slip was not drawn";
        // The route's return value and error text become printSlip's result and errorString.
        if (!accept)
            *error = QStringLiteral("refused");
        return accept;
    });
    EXPECT_TRUE(printer.printSlip(fieldSlots({0, 2, 1}), Row5)) << printer.errorString().toStdString();
    // Going through the route writes no PDF, so there is no output path.
    EXPECT_TRUE(printer.lastOutput().isEmpty());
    accept = false;
    EXPECT_FALSE(printer.printSlip(fieldSlots({0}), Row5));
    EXPECT_EQ(printer.errorString(), QStringLiteral("refused"));
    // Both slips reached the route, the refused one included.
    EXPECT_EQ(pages, 2);
    SlipPrinter::setPrinterRoute({});
}

TEST(SlipPrinterDevice, ASlipIsTheSameSizeAtAnyResolution)
{
    QTemporaryDir dir;
    QList<QList<PdfWord>> found;
    for (int dpi : {300, 600, 1200}) {
        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(dpi));
        {
            QPdfWriter writer(path);
            writer.setResolution(dpi);
            writer.setPageLayout(SlipPrinter::pdfPageLayout());
            QPainter painter(&writer);
            SlipPrinter::paintSlip(painter, fieldSlots({0, 2, 1}), Row5);
        }
        found << wordsOf(path);
    }
    // Each resolution is compared with the 600-dpi slip word by word, to within 0.3 mm.
    ASSERT_FALSE(found[1].isEmpty());
    for (const QList<PdfWord> &words : {found[0], found[2]}) {
        ASSERT_EQ(words.size(), found[1].size());
        for (qsizetype k = 0; k < words.size(); ++k) {
            EXPECT_EQ(words[k].text, found[1][k].text);
            EXPECT_NEAR(words[k].box.left(), found[1][k].box.left(), 0.3);
            EXPECT_NEAR(words[k].box.top(), found[1][k].box.top(), 0.3);
            EXPECT_NEAR(words[k].box.height(), found[1][k].box.height(), 0.3);
        }
    }
}

TEST(SlipPrinterDevice, PageWidthIsInSlipUnits)
{
    QPdfWriter writer(QString{});
    writer.setPageLayout(SlipPrinter::pdfPageLayout());
    for (int dpi : {300, 600, 1200}) {
        writer.setResolution(dpi);
        // 210 mm is 8.27 inches. Less two quarter-inch margins that leaves 7.77 inches, which at
        // 600 units per inch is about 4661 units at every resolution.
        EXPECT_NEAR(SlipPrinter::pageWidth(writer), (210.0 / 25.4 - 0.5) * 600, 3) << dpi;
    }
    // The height depends only on the size, not the text: empty text measures as tall as "가|g".
    EXPECT_EQ(SlipPrinter::textHeight(QString(), 18), SlipPrinter::textHeight(QStringLiteral("가|g"), 18));
    EXPECT_GT(SlipPrinter::textHeight(QString(), 35), SlipPrinter::textHeight(QString(), 18));
}

TEST(SlipPrinterDevice, TheFaceWritesHangul)
{
    if (QFontDatabase::families(QFontDatabase::Korean).isEmpty())
        GTEST_SKIP() << "no Hangul face is installed (fonts-nanum)";
    EXPECT_TRUE(QFontDatabase::writingSystems(SlipPrinter::faceFamily()).contains(QFontDatabase::Korean))
        << SlipPrinter::faceFamily().toStdString();
    EXPECT_EQ(SlipPrinter::font(18).family(), SlipPrinter::faceFamily());
    // 18 points is 18/72 = 0.25 inch, and 0.25 × 600 = 150.
    EXPECT_EQ(SlipPrinter::font(18).pixelSize(), 150); // 18 points in 1/600 inch
}
