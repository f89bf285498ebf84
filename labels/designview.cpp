/*
 * Shows the label as a white shape on a grey desk, in a scene measured in millimetres, with the
 * view's scale being pixels per millimetre. setLayout stores the sheet layout that drawBackground
 * paints and that fitNow sizes to. While m_fitting is true, fitNow runs again on each layout
 * change, resize and show; the first Ctrl-wheel zoom clears it until fitLabel sets it again.
 * Delete and arrow keys are turned into signals instead of acting on the items here.
 */
#include "designview.h"

#include "elementitem.h"

#include <QKeyEvent>
#include <QPainterPath>
#include <QWheelEvent>

DesignView::DesignView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setDragMode(RubberBandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setFrameShape(QFrame::StyledPanel); // a single border
    setViewportUpdateMode(FullViewportUpdate);
}

void DesignView::setLayout(const SheetLayout &layout)
{
    m_layout = layout;
    const QSizeF size = layout.labelSize;
    // The scene reaches 10 mm past each edge of the label, so the view can scroll a little beyond
    // it: a 100×50 label gives a scene from (-10,-10) to (110,60).
    scene()->setSceneRect(QRectF(-10, -10, size.width() + 20, size.height() + 20));
    if (m_fitting)
        fitNow();
    viewport()->update();
}

void DesignView::setZoom(double pixelsPerMm)
{
    // The same scale on both axes keeps millimetres square, and zoom() reads the scale back from
    // m11.
    setTransform(QTransform::fromScale(pixelsPerMm, pixelsPerMm));
    emit zoomChanged();
}

void DesignView::fitLabel()
{
    m_fitting = true;
    fitNow();
}

void DesignView::fitNow()
{
    // The label with a narrow strip of the desk round it fills the area; the scroll bars stay
    // off while it does, and come back when the operator zooms.
    constexpr double kDeskMm = 3;
    const QSizeF size = m_layout.labelSize + QSizeF(2 * kDeskMm, 2 * kDeskMm);
    // Returns early while the label or the viewport has no area, as before the first show;
    // showEvent and resizeEvent call it again later.
    if (size.width() <= 0 || size.height() <= 0 || viewport()->width() <= 0 || viewport()->height() <= 0)
        return;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Example: a 600×400 px viewport and a 100×50 mm label give a fitted size of 106×56 mm and a
    // zoom of min(5.66, 7.14) = 5.66 px/mm. The result is clamped to the same 1–40 range as the
    // wheel zoom.
    const double zoom = qMin(viewport()->width() / size.width(), viewport()->height() / size.height());
    setZoom(qBound(1.0, zoom, 40.0));
    centerOn(QPointF(m_layout.labelSize.width() / 2, m_layout.labelSize.height() / 2));
}

void DesignView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (m_fitting)
        fitNow();
}

void DesignView::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    if (m_fitting)
        fitNow();
}

void DesignView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, QColor(200, 204, 210));
    QPainterPath shape;
    const QRectF label(QPointF(0, 0), m_layout.labelSize);
    switch (m_layout.shape) {
    case SheetLayout::Shape::Rectangle: shape.addRect(label); break;
    case SheetLayout::Shape::RoundedRectangle:
        shape.addRoundedRect(label, m_layout.cornerRadius, m_layout.cornerRadius);
        break;
    case SheetLayout::Shape::Ellipse: shape.addEllipse(label); break;
    }
    // A faint copy, shifted 0.4 mm down and to the right and drawn before the white label, shows
    // as a shadow.
    painter->fillPath(shape.translated(0.4, 0.4), QColor(0, 0, 0, 50));
    painter->fillPath(shape, Qt::white);
    const double scale = transform().m11();
    // Grid dots are one snap step apart when that step is at least 6 pixels on screen, and five
    // steps apart otherwise. With a 1 mm step, 4 px/mm draws a dot every 5 mm and 6 px/mm draws
    // one every 1 mm. Cosmetic pens keep the dots and the outline one pixel wide at any zoom.
    const double step = scale * ElementItem::snapStep >= 6 ? ElementItem::snapStep : 5 * ElementItem::snapStep;
    QPen dot(QColor(180, 185, 195));
    dot.setCosmetic(true);
    dot.setWidth(1);
    painter->setPen(dot);
    for (double x = step; x < label.width(); x += step)
        for (double y = step; y < label.height(); y += step)
            painter->drawPoint(QPointF(x, y));
    QPen outline(QColor(90, 90, 90));
    outline.setCosmetic(true);
    painter->setPen(outline);
    painter->drawPath(shape);
}

void DesignView::keyPressEvent(QKeyEvent *event)
{
    // Nudges move by one snap step, so the selection stays on the grid. Handled keys return
    // without reaching the base view, so the arrow keys do not also scroll it.
    const double step = ElementItem::snapStep;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace: emit deleteRequested(); return;
    case Qt::Key_Left: emit nudgeRequested({-step, 0}); return;
    case Qt::Key_Right: emit nudgeRequested({step, 0}); return;
    case Qt::Key_Up: emit nudgeRequested({0, -step}); return;
    case Qt::Key_Down: emit nudgeRequested({0, step}); return;
    default: QGraphicsView::keyPressEvent(event);
    }
}

void DesignView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each notch up multiplies the scale by 1.2 and each notch down divides it by 1.2. Zooming
        // by hand ends fitting and lets the scroll bars come back.
        const double factor = event->angleDelta().y() > 0 ? 1.2 : 1 / 1.2;
        m_fitting = false;
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setZoom(qBound(1.0, transform().m11() * factor, 40.0));
        return;
    }
    QGraphicsView::wheelEvent(event);
}
