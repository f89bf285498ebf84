#pragma once

#include "labels/engine/labelelement.h"

#include <QGraphicsObject>
#include <QImage>

// One label element on the designer's page, in millimetres. It draws itself through the same
// element painter as the printout, snaps to the grid when moved, and when selected shows
// handles that resize it. finished() reports a move or resize once the mouse is released.
class ElementItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double snapStep = 1.0; // the grid: 10 units of a tenth of a millimetre

    ElementItem(const LabelElement &element, QString value, QGraphicsItem *parent = nullptr);

    const LabelElement &element() const { return m_element; }
    // The element with its box where the item now stands.
    LabelElement placedElement() const;
    void setElement(const LabelElement &element, const QString &value);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    static double snap(double value) { return qRound(value / snapStep) * snapStep; }

signals:
    void finished();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    double handleSize() const;
    int handleAt(const QPointF &point) const; // 0–7 clockwise from top-left; -1 for none
    QRectF handleRect(int handle) const;

    LabelElement m_element;
    QString m_value;
    QImage m_picture;
    QSizeF m_size;
    int m_resizing = -1;
    QRectF m_pressRect; // scene rectangle when a resize began
    QPointF m_pressPos;
    bool m_moved = false;
};
