/*
 * Renders one element with a painter whose units are label millimetres. paint moves the origin to
 * the box's centre and rotates it, then each kind draws into a rectangle centred there. Text goes
 * through drawText, which switches to device pixels so a font keeps its point size. Barcodes are
 * encoded through BarcodeSymbol on every paint and scaled into the box, or replaced by a red error
 * mark when encoding fails. font() builds the same font the text uses, with its family passed
 * through KoreanFace.
 */
#include "elementpainter.h"

#include "barcodesymbol.h"
#include "labels/engine/koreanface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

// Millimetres in one typographic point, which is 1/72 inch.
constexpr double mmPerPoint = 25.4 / 72.0;

int alignmentFlags(const LabelElement &e)
{
    int flags = 0;
    switch (e.hAlign) {
    case LabelElement::HAlign::Left: flags |= Qt::AlignLeft; break;
    case LabelElement::HAlign::Center: flags |= Qt::AlignHCenter; break;
    case LabelElement::HAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (e.vAlign) {
    case LabelElement::VAlign::Top: flags |= Qt::AlignTop; break;
    case LabelElement::VAlign::Middle: flags |= Qt::AlignVCenter; break;
    case LabelElement::VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    return flags;
}

// Writes `text` into `rect` (millimetres), at the font's point size whatever the painter's scale.
void drawText(QPainter *painter, const QRectF &rect, QFont font, const QString &text, int flags, const QColor &color)
{
    if (text.isEmpty())
        return;
    // One painter unit is a millimetre, so the painter is scaled by the size of one device pixel
    // in millimetres and the text is laid out in pixels, where point sizes mean what they say.
    // Without a device, 96 dpi is assumed.
    const double dpi = painter->device() ? painter->device()->logicalDpiY() : 96.0;
    const double unit = 25.4 / dpi; // millimetres per device-resolution pixel
    const QRectF scaled(rect.x() / unit, rect.y() / unit, rect.width() / unit, rect.height() / unit);
    QFontMetricsF metrics(font, painter->device());
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), flags, text);
    // Only the width shrinks the font, in proportion and never below 3 pt. At 96 dpi a 50 mm box
    // is about 189 px, so 10 pt text that needs 378 px is drawn at 5 pt. Height overflow is not
    // checked.
    if (needed.width() > scaled.width() && needed.width() > 0) {
        font.setPointSizeF(qMax(3.0, font.pointSizeF() * scaled.width() / needed.width()));
    }
    painter->save();
    painter->scale(unit, unit);
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(scaled, flags, text);
    painter->restore();
}

void drawErrorMark(QPainter *painter, const QRectF &rect, const QString &reason)
{
    painter->save();
    QPen pen(QColor(200, 0, 0));
    pen.setWidthF(0.3);
    painter->setPen(pen);
    painter->setBrush(QColor(255, 230, 230));
    painter->drawRect(rect);
    painter->drawLine(rect.topLeft(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.topRight());
    QFont font(KoreanFace::family(QStringLiteral("NanumGothic")));
    // The font size grows with the box height, at a quarter of the height in points, and is kept
    // between 4 and 8 pt.
    font.setPointSizeF(qBound(4.0, rect.height() / mmPerPoint / 4, 8.0));
    font.setBold(true);
    drawText(painter, rect.adjusted(0.5, 0.5, -0.5, -0.5), font, QStringLiteral("바코드 오류\n") + reason,
             Qt::AlignCenter | Qt::TextWordWrap, QColor(200, 0, 0));
    painter->restore();
}

void drawBarcode(QPainter *painter, const QRectF &rect, const LabelElement &e, const QString &value)
{
    const BarcodeSymbol symbol = BarcodeSymbol::encode(e.symbology, value);
    if (!symbol.isValid()) {
        drawErrorMark(painter, rect, symbol.error);
        return;
    }
    const QFont textFont = ElementPainter::font(e);
    // The text band is 1.2 times the font size converted to millimetres, so 10 pt gives 4.23 mm. A
    // gap of 15 % of that band, 0.63 mm, is also taken off the area left for the bars.
    const double textHeight = e.showText ? e.fontSize * mmPerPoint * 1.2 : 0;
    const double gap = e.showText ? textHeight * 0.15 : 0;
    QRectF area = rect.adjusted(0, 0, 0, -textHeight - gap);
    if (area.height() <= 0 || symbol.size.isEmpty())
        return;
    double sx = area.width() / symbol.size.width();
    double sy = area.height() / symbol.size.height();
    // Linear symbols stretch to fill the area on each axis. 2D symbols use the smaller scale on
    // both axes so their modules stay square, and they are centred across the area and kept at its
    // top.
    if (symbol.twoDimensional) {
        sx = sy = qMin(sx, sy);
        const QSizeF used(symbol.size.width() * sx, symbol.size.height() * sy);
        area = QRectF(area.x() + (area.width() - used.width()) / 2, area.y(), used.width(), used.height());
    }
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(e.color);
    for (const QRectF &bar : symbol.bars)
        painter->drawRect(
            QRectF(area.x() + bar.x() * sx, area.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    for (const QRectF &disc : symbol.discs)
        painter->drawEllipse(
            QRectF(area.x() + disc.x() * sx, area.y() + disc.y() * sy, disc.width() * sx, disc.height() * sy));
    for (const QPointF &centre : symbol.hexagonCentres) {
        QPolygonF hexagon;
        for (int i = 0; i < 6; ++i) {
            // Vertices sit at 30°, 90°, … 330°, so one point lies straight above the centre and
            // one straight below. Each vertex is the centre plus half the diameter along its
            // angle, scaled like the bars.
            const double angle = qDegreesToRadians(60.0 * i + 30);
            hexagon << QPointF(area.x() + (centre.x() + symbol.hexagonDiameter / 2 * qCos(angle)) * sx,
                               area.y() + (centre.y() + symbol.hexagonDiameter / 2 * qSin(angle)) * sy);
        }
        painter->drawPolygon(hexagon);
    }
    painter->restore();
    if (e.showText)
        drawText(painter, QRectF(rect.x(), rect.bottom() - textHeight, rect.width(), textHeight), textFont, symbol.text,
                 Qt::AlignHCenter | Qt::AlignTop, e.color);
}

QPen linePen(const LabelElement &e)
{
    QPen pen(e.color);
    pen.setWidthF(e.lineWidth);
    return pen;
}

} // namespace

QFont ElementPainter::font(const LabelElement &e)
{
    QFont font(KoreanFace::family(e.fontFamily));
    font.setPointSizeF(e.fontSize);
    font.setBold(e.bold);
    font.setItalic(e.italic);
    return font;
}

void ElementPainter::paint(QPainter *painter, const LabelElement &e, const QString &value, const QImage &picture)
{
    // For quarter turns, the box's width and height are swapped before rotating so the rotated
    // drawing still covers the box: a 40×10 box at 90° draws into 10×40 around its centre, which
    // the rotation turns back into 40×10.
    const bool sideways = e.rotation == 90 || e.rotation == 270;
    const QSizeF size = sideways ? e.box.size().transposed() : e.box.size();
    const QRectF rect(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    painter->save();
    painter->translate(e.box.center());
    painter->rotate(e.rotation);
    switch (e.kind) {
    case LabelElement::Kind::Text:
    case LabelElement::Kind::DataText:
    case LabelElement::Kind::Question: drawText(painter, rect, font(e), value, alignmentFlags(e), e.color); break;
    case LabelElement::Kind::Barcode: drawBarcode(painter, rect, e, value); break;
    case LabelElement::Kind::Line:
        painter->setPen(linePen(e));
        // A line runs from corner to corner of its box, so a box with zero height gives a
        // horizontal line.
        painter->drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case LabelElement::Kind::Rectangle:
    case LabelElement::Kind::Ellipse:
        // A line width of zero means no outline, and an invalid fill colour means no fill.
        painter->setPen(e.lineWidth > 0 ? linePen(e) : QPen(Qt::NoPen));
        painter->setBrush(e.fillColor.isValid() ? QBrush(e.fillColor) : QBrush(Qt::NoBrush));
        if (e.kind == LabelElement::Kind::Rectangle)
            painter->drawRect(rect);
        else
            painter->drawEllipse(rect);
        break;
    case LabelElement::Kind::Picture:
        if (!picture.isNull()) {
            // Pictures keep their aspect ratio and are scaled to fit the box and centred in it.
            const QSizeF fitted = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            painter->drawImage(QRectF(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                               picture);
        }
        break;
    }
    painter->restore();
}
