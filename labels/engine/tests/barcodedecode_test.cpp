/*
 * Draws each symbology at a real label size, saves it as a PNG in a temporary folder, and checks
 * that zbarimg, an external decoder, reads back the expected text. decoded does the drawing and
 * the decoding, and the test supplies one case for each symbology.
 */
#include "labels/engine/elementpainter.h"
#include "labels/engine/labelrenderer.h"
#include "testsupport/hosttools.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What zbarimg, an independent decoder, reads from a barcode element drawn at label size.
QString decoded(LabelElement::Symbology symbology, const QString &value, const QSizeF &size)
{
    LabelElement element;
    element.kind = LabelElement::Kind::Barcode;
    element.symbology = symbology;
    // The element sits 3 mm in from the top-left, and the image adds 6 mm to each dimension,
    // leaving a 3 mm white border all round.
    element.box = QRectF(QPointF(3, 3), size);
    constexpr double pixelsPerMm = 12; // about 300 dpi
    QImage image(qRound((size.width() + 6) * pixelsPerMm), qRound((size.height() + 6) * pixelsPerMm),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    LabelRenderer::useMillimetres(&painter, pixelsPerMm * 25.4);
    ElementPainter::paint(&painter, element, value);
    painter.end();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("barcode.png"));
    image.save(png);
    HostProcess zbar;
    // --raw makes zbarimg print only the decoded data, so its trimmed output can be compared
    // directly.
    zbar.start(hostProgram(QStringLiteral("zbarimg")), {QStringLiteral("--quiet"), QStringLiteral("--raw"), hostPath(png)});
    // After 30 s the output is read as it stands; if zbarimg failed or did not run, the empty text
    // fails the comparison.
    zbar.waitForFinished(30000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST(BarcodeDecode, EverySymbologyScansBackToItsData)
{
    using S = LabelElement::Symbology;
    const struct {
        S symbology;
        QString value;
        QString expected;
        QSizeF size;
    } cases[] = {
        {S::Code128, QStringLiteral("EM0000012345"), QStringLiteral("EM0000012345"), {53.5, 20}},
        {S::Code39, QStringLiteral("EM12345"), QStringLiteral("EM12345"), {60, 15}},
        {S::Codabar, QStringLiteral("40156"), QStringLiteral("A40156A"), {45, 15}},
        {S::Ean13, QStringLiteral("978893643367"), QStringLiteral("9788936433673"), {40, 20}},
        {S::QrCode, QStringLiteral("EM0000012345 한빛도서관"), QStringLiteral("EM0000012345 한빛도서관"), {25, 25}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(LabelElement::symbologyName(c.symbology).toStdString());
        EXPECT_EQ(decoded(c.symbology, c.value, c.size), c.expected);
    }
}

} // namespace
