#include "designruler.h"

#include <QGraphicsView>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

DesignRuler::DesignRuler(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_view(view)
{
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(9);
    setFont(small);
    if (orientation == Qt::Horizontal)
        setFixedHeight(thickness);
    else
        setFixedWidth(thickness);
    for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize DesignRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(100, thickness) : QSize(thickness, 100);
}

void DesignRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(240, 240, 240));
    painter.setPen(QColor(120, 120, 120));
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double scale = m_view->transform().m11();   // pixels per millimetre
    if (scale <= 0)
        return;
    // The view's origin in this ruler's coordinates.
    const QPoint zero = m_view->viewport()->mapTo(parentWidget(), m_view->mapFromScene(QPointF(0, 0)))
                        - mapTo(parentWidget(), QPoint(0, 0));
    const double origin = horizontal ? zero.x() : zero.y();
    const int length = horizontal ? width() : height();
    const int labelEvery = scale >= 8 ? 5 : scale >= 3 ? 10 : 20;
    const int first = qFloor(-origin / scale) - 1;
    const int last = qCeil((length - origin) / scale) + 1;
    for (int mm = first; mm <= last; ++mm) {
        const double at = origin + mm * scale;
        const int tick = mm % labelEvery == 0 ? thickness - 2 : mm % 5 == 0 ? 8 : (scale >= 3 ? 4 : 0);
        if (tick == 0)
            continue;
        if (horizontal) {
            painter.drawLine(QPointF(at, thickness), QPointF(at, thickness - tick));
            if (mm % labelEvery == 0)
                painter.drawText(QPointF(at + 2, 9), QString::number(mm));
        } else {
            painter.drawLine(QPointF(thickness, at), QPointF(thickness - tick, at));
            if (mm % labelEvery == 0) {
                painter.save();
                painter.translate(9, at + 2);
                painter.rotate(90);
                painter.drawText(QPointF(0, 0), QString::number(mm));
                painter.restore();
            }
        }
    }
    painter.drawLine(horizontal ? QLineF(0, thickness - 0.5, width(), thickness - 0.5)
                                : QLineF(thickness - 0.5, 0, thickness - 0.5, height()));
}
