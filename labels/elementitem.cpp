/*
 * Shows one LabelElement as a movable, selectable scene item. Its position is the box's top-left
 * corner and m_size is the box's size, both in millimetres. Painting reuses the printout's painter
 * at the item's origin and adds a frame, plus eight handles of fixed screen size when the item is
 * selected. A press on a handle starts a resize, worked out from the rectangle and mouse position
 * saved at the press; otherwise the base class moves the item, and itemChange snaps every
 * position. Any move or resize sets m_moved, and the release emits finished() once, after which
 * placedElement() returns the element with its new box.
 */
#include "elementitem.h"

#include "labels/engine/elementpainter.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// Which edges a handle moves: left, top, right, bottom.
struct Edges {
    bool left, top, right, bottom;
};
// Indexed like handleRect's centres, clockwise from the top-left corner: handle 0 moves the left
// and top edges, 1 only the top, 3 only the right and 7 only the left.
constexpr Edges handleEdges[8] = {
    {true, true, false, false}, {false, true, false, false}, {false, true, true, false}, {false, false, true, false},
    {false, false, true, true}, {false, false, false, true}, {true, false, false, true}, {true, false, false, false},
};
constexpr double minimumSize = 0.0;

} // namespace

ElementItem::ElementItem(const LabelElement &element, QString value, QGraphicsItem *parent) : QGraphicsObject(parent)
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setElement(element, value);
}

void ElementItem::setElement(const LabelElement &element, const QString &value)
{
    // prepareGeometryChange must come before m_size changes because boundingRect depends on
    // m_size. The picture is decoded once here instead of on every paint.
    prepareGeometryChange();
    m_element = element;
    m_value = value;
    m_size = element.box.size();
    m_picture = element.kind == LabelElement::Kind::Picture ? QImage::fromData(element.picture) : QImage();
    setPos(element.box.topLeft());
    update();
}

LabelElement ElementItem::placedElement() const
{
    LabelElement placed = m_element;
    placed.box = QRectF(pos(), m_size);
    return placed;
}

double ElementItem::handleSize() const
{
    // A handle is 7 screen pixels expressed in millimetres, using the first view's scale, or 4
    // px/mm when the item is in no view. At 5 px/mm a handle is 1.4 mm across.
    const QList<QGraphicsView *> views = scene() ? scene()->views() : QList<QGraphicsView *>();
    const double scale = views.isEmpty() ? 4.0 : views.first()->transform().m11();
    return 7.0 / scale;
}

QRectF ElementItem::handleRect(int handle) const
{
    const double w = m_size.width(), h = m_size.height();
    const QPointF centres[8] = {{0, 0}, {w / 2, 0}, {w, 0}, {w, h / 2}, {w, h}, {w / 2, h}, {0, h}, {0, h / 2}};
    const double s = handleSize();
    return QRectF(centres[handle] - QPointF(s / 2, s / 2), QSizeF(s, s));
}

int ElementItem::handleAt(const QPointF &point) const
{
    if (!isSelected())
        return -1;
    for (int i = 0; i < 8; ++i)
        if (handleRect(i).contains(point))
            return i;
    return -1;
}

QRectF ElementItem::boundingRect() const
{
    // The rectangle is widened by a whole handle on each side, so handles centred on the edges and
    // corners fall inside the area the scene repaints and hit-tests.
    const double s = handleSize();
    return QRectF(QPointF(0, 0), m_size).adjusted(-s, -s, s, s);
}

void ElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    LabelElement atOrigin = m_element;
    atOrigin.box = QRectF(QPointF(0, 0), m_size);
    ElementPainter::paint(painter, atOrigin, m_value, m_picture);
    const QRectF frame(QPointF(0, 0), m_size);
    painter->save();
    QPen pen(isSelected() ? QColor(0, 120, 215) : QColor(170, 170, 170));
    pen.setCosmetic(true);
    pen.setStyle(isSelected() ? Qt::SolidLine : Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    if (isSelected()) {
        painter->setBrush(Qt::white);
        for (int i = 0; i < 8; ++i)
            painter->drawRect(handleRect(i));
    }
    painter->restore();
}

QVariant ElementItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange) {
        const QPointF p = value.toPointF();
        // Every position, whether it comes from a drag or from setPos, lands on the grid: with a 1
        // mm step, 12.4 becomes 12 and 12.6 becomes 13.
        return QPointF(snap(p.x()), snap(p.y()));
    }
    if (change == ItemPositionHasChanged)
        m_moved = true;
    if (change == ItemSelectedHasChanged)
        update();
    return QGraphicsObject::itemChange(change, value);
}

void ElementItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_moved = false;
    // Only a left press on a handle of a selected item starts a resize. The event is accepted so
    // the base class does not also start a move.
    m_resizing = event->button() == Qt::LeftButton ? handleAt(event->pos()) : -1;
    if (m_resizing >= 0) {
        m_pressRect = QRectF(pos(), m_size);
        m_pressPos = event->scenePos();
        event->accept();
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

void ElementItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizing < 0) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    const Edges edges = handleEdges[m_resizing];
    QRectF r = m_pressRect;
    // The resize works from the rectangle at the press and the total mouse offset, not from the
    // last move, so snapping never builds up error. Example: pressRect at (10,10) sized 20×10,
    // handle 4 and an offset of (3.4,-1.6) give right = snap(33.4) = 33 and bottom = snap(18.4) =
    // 18, so the new size is 23×8. qMin and qMax keep an edge from crossing the opposite one.
    const QPointF delta = event->scenePos() - m_pressPos;
    if (edges.left)
        r.setLeft(qMin(snap(r.left() + delta.x()), r.right() - minimumSize));
    if (edges.right)
        r.setRight(qMax(snap(r.right() + delta.x()), r.left() + minimumSize));
    if (edges.top)
        r.setTop(qMin(snap(r.top() + delta.y()), r.bottom() - minimumSize));
    if (edges.bottom)
        r.setBottom(qMax(snap(r.bottom() + delta.y()), r.top() + minimumSize));
    prepareGeometryChange();
    m_size = r.size();
    setPos(r.topLeft());
    m_moved = true;
    update();
}

void ElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_resizing = -1;
    QGraphicsObject::mouseReleaseEvent(event);
    // finished() fires only if something moved since the press, so a plain click emits nothing.
    if (m_moved) {
        m_moved = false;
        emit finished();
    }
}

void ElementItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int handle = handleAt(event->pos());
    // The cursor shapes follow the handle order, with diagonal cursors at the corners; anywhere
    // else on the item shows the move cursor.
    setCursor(handle >= 0 ? QCursor(shapes[handle]) : QCursor(Qt::SizeAllCursor));
    QGraphicsObject::hoverMoveEvent(event);
}
