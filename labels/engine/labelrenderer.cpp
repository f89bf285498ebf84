/*
 * Turns a template and an optional data set into pages. pageCount and drawPage place records into
 * the sheet's cells after any skipped start positions. drawLabel paints each element with the
 * value that valueFor picks. pageImage and the paged writers wrap drawPage with a painter scaled
 * to millimetres. Pictures are decoded once in the constructor and kept by element index, so
 * m_pictures must stay parallel to the template's elements. The data set is held by pointer and
 * read on every draw; a null pointer counts as no records.
 */
#include "labelrenderer.h"

#include "elementpainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Preview values for a template without records. An EAN-13 barcode gets a thirteen-digit value,
// Codabar a digits-only one, and other symbologies a shared value. Data texts show the field's
// display label in braces, such as {분류기호} for fld2, or the raw field name if it is unknown.
QString sampleValue(const LabelElement &e)
{
    if (e.kind == LabelElement::Kind::Barcode) {
        switch (e.symbology) {
        case LabelElement::Symbology::Ean13: return QStringLiteral("9788936433673");
        case LabelElement::Symbology::Codabar: return QStringLiteral("1234567890");
        default: return QStringLiteral("EM0000012345");
        }
    }
    return QLatin1Char('{') + LabelDataSet::displayLabel(e.field) + QLatin1Char('}');
}

QPainterPath cellShape(const SheetLayout &layout, const QRectF &cell)
{
    QPainterPath path;
    switch (layout.shape) {
    case SheetLayout::Shape::Rectangle: path.addRect(cell); break;
    case SheetLayout::Shape::RoundedRectangle:
        path.addRoundedRect(cell, layout.cornerRadius, layout.cornerRadius);
        break;
    case SheetLayout::Shape::Ellipse: path.addEllipse(cell); break;
    }
    return path;
}

} // namespace

LabelRenderer::LabelRenderer(const LabelTemplate &labelTemplate, const LabelDataSet *data,
                             QHash<QString, QString> answers)
    : m_template(labelTemplate), m_data(data), m_answers(std::move(answers))
{
    for (const LabelElement &e : m_template.elements)
        m_pictures << (e.kind == LabelElement::Kind::Picture ? QImage::fromData(e.picture) : QImage());
}

int LabelRenderer::labelCount() const { return m_data ? m_data->recordCount() : 0; }

int LabelRenderer::pageCount(const Options &options) const
{
    const int perPage = qMax(1, m_template.layout.labelsPerPage());
    // A start position of 1 skips nothing. Values past the sheet are clamped, so at least one cell
    // of the first page is always used.
    const int skipped = qBound(0, options.startPosition - 1, perPage - 1);
    const int labels = labelCount();
    if (labels == 0)
        return 1;
    // Example: with 21 labels per page, start position 5 and 20 records, 4 cells are skipped and
    // (4 + 19) / 21 + 1 = 2 pages, with 17 labels on the first and 3 on the second. With no
    // records the count is still one page.
    return (skipped + labels - 1) / perPage + 1;
}

QString LabelRenderer::valueFor(const LabelElement &e, int record) const
{
    switch (e.kind) {
    case LabelElement::Kind::Text: return e.text;
    case LabelElement::Kind::Question:
        // For samples, a question with no answer shows its prompt in brackets. Otherwise it shows
        // the answer, which is empty if none was given.
        return record < 0 && !m_answers.contains(e.text) ? QLatin1Char('[') + e.text + QLatin1Char(']')
                                                         : m_answers.value(e.text);
    case LabelElement::Kind::DataText:
    case LabelElement::Kind::Barcode:
        if (record < 0)
            return sampleValue(e);
        return m_data ? m_data->value(record, e.field) : QString();
    default: return {};
    }
}

void LabelRenderer::drawLabel(QPainter *painter, const QRectF &cell, int record) const
{
    painter->save();
    painter->translate(cell.topLeft());
    // The clip is set in translated coordinates, so an element reaching past the cell is cut at
    // its edge instead of drawing over the neighbouring labels.
    painter->setClipRect(QRectF(QPointF(0, 0), cell.size()), Qt::IntersectClip);
    for (int i = 0; i < m_template.elements.size(); ++i) {
        const LabelElement &e = m_template.elements.at(i);
        ElementPainter::paint(painter, e, valueFor(e, record), m_pictures.at(i));
    }
    painter->restore();
    // The frame is drawn after restore(), so it uses page coordinates with the original cell and
    // is not cut by the clip.
    if (m_template.layout.frame) {
        painter->save();
        QPen pen(Qt::black);
        pen.setWidthF(0.2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(cellShape(m_template.layout, cell));
        painter->restore();
    }
}

void LabelRenderer::drawOutline(QPainter *painter, const QRectF &cell) const
{
    painter->save();
    QPen pen(QColor(80, 140, 220));
    pen.setWidthF(0.2);
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(cellShape(m_template.layout, cell));
    painter->restore();
}

void LabelRenderer::drawPage(QPainter *painter, int page, const Options &options) const
{
    const SheetLayout &layout = m_template.layout;
    const int perPage = qMax(1, layout.labelsPerPage());
    const int skipped = qBound(0, options.startPosition - 1, perPage - 1);
    const bool samples = options.samples && labelCount() == 0;
    for (int cell = 0; cell < perPage; ++cell) {
        const QRectF rect = layout.cellRect(cell);
        // Skipped cells give negative record numbers on the first page and draw nothing. Samples
        // fill every cell, skipped ones included.
        const int record = page * perPage + cell - skipped;
        if (samples)
            drawLabel(painter, rect, -1);
        else if (record >= 0 && record < labelCount())
            drawLabel(painter, rect, record);
        if (options.outlines)
            drawOutline(painter, rect);
    }
}

QImage LabelRenderer::pageImage(int page, int widthPixels, const Options &options) const
{
    const QSizeF paper = m_template.layout.paperSize;
    // Example: 840 pixels for 210 mm paper gives 4 pixels per millimetre, an image 1188 pixels
    // high for 297 mm, and 101.6 dpi for useMillimetres.
    const double pixelsPerMm = widthPixels / paper.width();
    QImage image(widthPixels, qMax(1, qRound(paper.height() * pixelsPerMm)), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    useMillimetres(&painter, pixelsPerMm * 25.4);
    drawPage(&painter, page, options);
    return image;
}

// Scales by dots per millimetre; at 300 dpi one unit becomes about 11.8 device pixels.
void LabelRenderer::useMillimetres(QPainter *painter, double dpi) { painter->scale(dpi / 25.4, dpi / 25.4); }
