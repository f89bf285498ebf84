/*
 * Draws one page of the renderer's labels as a white sheet with a drop shadow, 12 pixels in from
 * the widget's edges. The widget's size is the template's paper size in millimetres times the
 * screen's pixels per millimetre at the current zoom.
 */
#include "labelpageview.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int border = 12;
}

LabelPageView::LabelPageView(const LabelRenderer *renderer, QWidget *parent) : QWidget(parent), m_renderer(renderer)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

void LabelPageView::setPage(int page)
{
    m_page = page;
    update();
}

void LabelPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    // The widget is resized to its new hint because a scroll area does not size it through a
    // layout. At 96 dpi and zoom 1, A4 gives 794 + 24 by 1123 + 24 pixels.
    resize(sizeHint());
    updateGeometry();
    update();
}

void LabelPageView::setOptions(const LabelRenderer::Options &options)
{
    m_options = options;
    update();
}

double LabelPageView::pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

QSize LabelPageView::sizeHint() const
{
    const QSizeF paper = m_renderer->labelTemplate().layout.paperSize * pixelsPerMm();
    return QSize(qCeil(paper.width()) + 2 * border, qCeil(paper.height()) + 2 * border);
}

void LabelPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSizeF paper = m_renderer->labelTemplate().layout.paperSize * pixelsPerMm();
    const QRectF sheet(border, border, paper.width(), paper.height());
    painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(sheet.topLeft());
    // The clip is set while the painter is still in pixels and before scaling, so drawPage works
    // in millimetres and cannot paint past the sheet.
    painter.setClipRect(QRectF(QPointF(0, 0), paper));
    painter.scale(pixelsPerMm(), pixelsPerMm());
    m_renderer->drawPage(&painter, m_page, m_options);
}
