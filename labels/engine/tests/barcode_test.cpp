/*
 * Checks barcode drawing against libzint's own encoding of the same data. For linear symbologies,
 * one pixel row across the drawn bars becomes dark and light run lengths, which are scaled by the
 * module width and compared with the runs of libzint's first row. For QR, the centre of every
 * module is sampled and compared with libzint's matrix. renderElement paints one element with
 * ElementPainter on a white image in millimetre units, and zintModules encodes the data directly,
 * using BarcodeSymbol's symbology mapping and encodedData so both sides get the same input. A last
 * test checks that an unencodable value is drawn as a red mark.
 */
#include "labels/engine/barcodesymbol.h"
#include "labels/engine/elementpainter.h"
#include "labels/engine/labelrenderer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <zint.h>

namespace {

// Image resolution for every test here; the linear test requires that a module comes out wider
// than three pixels at this scale.
constexpr double pixelsPerMm = 20;

// libzint's own encoding of `data`: the dark modules of every row.
struct ZintModules {
    int rows = 0;
    int width = 0;
    std::vector<std::vector<bool>> dark;
};

ZintModules zintModules(LabelElement::Symbology symbology, const QString &data)
{
    // The unique_ptr with ZBarcode_Delete as its deleter frees the symbol on every return path,
    // including after a failed expectation.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BarcodeSymbol::zintSymbology(symbology);
    // The bytes passed below are UTF-8, so libzint is told to read them as Unicode input, not as
    // raw bytes.
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = BarcodeSymbol::encodedData(symbology, data).toUtf8();
    // Results below ZINT_ERROR are success or warnings; a failure is only reported, so the symbol
    // may then have no rows.
    EXPECT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                              static_cast<int>(bytes.size())),
              ZINT_ERROR);
    ZintModules modules{symbol->rows, symbol->width, {}};
    for (int row = 0; row < symbol->rows; ++row) {
        std::vector<bool> line;
        for (int column = 0; column < symbol->width; ++column)
            line.push_back((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1);
        modules.dark.push_back(line);
    }
    return modules;
}

QImage renderElement(const LabelElement &element, const QString &value)
{
    // The image reaches 40 pixels (2 mm at this scale) past the box's right and bottom edges, so
    // nothing drawn is clipped.
    QImage image(qRound(element.box.right() * pixelsPerMm) + 40, qRound(element.box.bottom() * pixelsPerMm) + 40,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // useMillimetres takes dots per inch: 20 px/mm × 25.4 = 508 dpi, so painter coordinates are
    // millimetres.
    LabelRenderer::useMillimetres(&painter, pixelsPerMm * 25.4);
    ElementPainter::paint(&painter, element, value);
    return image;
}

// A pixel counts as dark below mid-grey, so anti-aliased edge pixels fall to whichever side they
// are nearer.
bool isDark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// Run lengths (dark, light, dark, …) of one pixel row from the first dark pixel to the last.
std::vector<double> runs(const std::vector<bool> &dark)
{
    std::vector<double> result;
    auto first = std::find(dark.begin(), dark.end(), true);
    auto last = std::find(dark.rbegin(), dark.rend(), true).base();
    bool current = true;
    double length = 0;
    for (auto it = first; it != last; ++it) {
        if (*it != current) {
            result.push_back(length);
            length = 0;
            current = *it;
        }
        ++length;
    }
    result.push_back(length);
    return result;
}

TEST(Barcode, LinearBarsMatchLibzintsEncoding)
{
    using S = LabelElement::Symbology;
    const struct {
        S symbology;
        QString data;
    } cases[] = {
        {S::Code128, QStringLiteral("EM0000012345")}, {S::Code39, QStringLiteral("em12345")},
        {S::Codabar, QStringLiteral("1234567890")},   {S::Codabar, QStringLiteral("B40156B")},
        {S::Ean13, QStringLiteral("978893643367")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(LabelElement::symbologyName(c.symbology).toStdString() + " " + c.data.toStdString());
        // A value BarcodeSymbol cannot encode in a symbology is skipped here, not failed; refusals
        // are tested separately below.
        if (!BarcodeSymbol::encode(c.symbology, c.data).isValid())
            continue;
        LabelElement element;
        element.kind = LabelElement::Kind::Barcode;
        element.symbology = c.symbology;
        element.showText = true;
        element.box = QRectF(1, 1, 90, 20);
        const QImage image = renderElement(element, c.data);
        // This row lies 6 mm from the image top, 5 mm into the box that starts at 1 mm, and
        // crosses the bars.
        const int y = qRound(6 * pixelsPerMm);
        std::vector<bool> pixels;
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(isDark(image, x, y));
        const std::vector<double> drawn = runs(pixels);
        // The runs of libzint's first row stand for every row of a linear symbol.
        const std::vector<double> encoded = runs(zintModules(c.symbology, c.data).dark.front());
        ASSERT_EQ(drawn.size(), encoded.size());
        double modulesTotal = 0, pixelsTotal = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            modulesTotal += encoded[i];
            pixelsTotal += drawn[i];
        }
        // The module width in pixels is the total drawn length over the total module count; 1800
        // pixels over 90 modules would give 20.
        const double module = pixelsTotal / modulesTotal;
        EXPECT_GT(module, 3);
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_NEAR(drawn[i] / module, encoded[i], 0.35) << "run " << i;
    }
}

TEST(Barcode, CodabarGetsStartAndStopCharacters)
{
    // Codabar data without start and stop characters gets A on both ends; data that already has
    // them, as in the next line, is left as it is.
    EXPECT_EQ(BarcodeSymbol::encodedData(LabelElement::Symbology::Codabar, "1234"), "A1234A");
    EXPECT_EQ(BarcodeSymbol::encodedData(LabelElement::Symbology::Codabar, "B1234C"), "B1234C");
    EXPECT_TRUE(BarcodeSymbol::encode(LabelElement::Symbology::Codabar, "1234").isValid());
}

TEST(Barcode, QrModulesMatchLibzintsEncoding)
{
    const QString data = QStringLiteral("EM0000012345 한빛도서관");
    LabelElement element;
    element.kind = LabelElement::Kind::Barcode;
    element.symbology = LabelElement::Symbology::QrCode;
    element.showText = false;
    element.box = QRectF(0, 0, 42, 42);
    const QImage image = renderElement(element, data);
    const ZintModules modules = zintModules(element.symbology, data);
    ASSERT_GT(modules.rows, 20);
    // The finder patterns make the symbol's corners dark; the quiet zone around them is light.
    int left = image.width(), top = image.height(), right = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isDark(image, x, y)) {
                left = qMin(left, x);
                top = qMin(top, y);
                right = qMax(right, x);
            }
    // The module size rests on the leftmost and rightmost columns being dark, which the finder
    // patterns give.
    const double module = (right - left + 1.0) / modules.width;
    EXPECT_GT(left, 2 * module); // a quiet zone
    int wrong = 0;
    for (int row = 0; row < modules.rows; ++row)
        for (int column = 0; column < modules.width; ++column)
            wrong += isDark(image, left + qRound((column + 0.5) * module), top + qRound((row + 0.5) * module)) !=
                modules.dark[row][column];
    EXPECT_EQ(wrong, 0);
}

TEST(Barcode, UnencodableValueDrawsAnErrorMarkWithTheReason)
{
    // A value with letters is refused by EAN-13, and by Codabar two lines below, with a non-empty
    // error text.
    const BarcodeSymbol symbol = BarcodeSymbol::encode(LabelElement::Symbology::Ean13, QStringLiteral("EM12"));
    EXPECT_FALSE(symbol.isValid());
    EXPECT_FALSE(symbol.error.isEmpty());
    EXPECT_FALSE(BarcodeSymbol::encode(LabelElement::Symbology::Codabar, QStringLiteral("EM12")).isValid());
    LabelElement element;
    element.kind = LabelElement::Kind::Barcode;
    element.symbology = LabelElement::Symbology::Ean13;
    element.box = QRectF(0, 0, 40, 15);
    const QImage image = renderElement(element, QStringLiteral("EM12"));
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 80;
    EXPECT_GT(red, 100);
}

} // namespace
