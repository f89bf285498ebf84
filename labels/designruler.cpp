/*
 * Draws a millimetre ruler along one side of a QGraphicsView whose transform gives pixels per
 * millimetre, with its numbers kept in line with the scene's origin. It repaints whenever either
 * scroll bar moves. Each paint picks the label spacing from the zoom and the widest number shown,
 * and draws shorter ticks between labels.
 */
#include "designruler.h"

#include <QFontMetrics>
#include <QGraphicsView>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

DesignRuler::DesignRuler(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_view(view)
{
    m_numbers = QFont(QStringLiteral("Tahoma"));
    m_numbers.setPixelSize(9);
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

// Returns the first of 1, 2, 5, 10, 20, 50, … up to 500000 whose span on screen is at least the
// number's width plus 8 pixels. At 2 px/mm with 20-pixel numbers the gap is 28: 10 gives 20, too
// small, and 20 gives 40, so 20.
int DesignRuler::numberStep(double pixelsPerMm, int numberWidth)
{
    const int gap = numberWidth + 8;
    for (int decade = 1; decade <= 100000; decade *= 10)
        for (int step : {decade, 2 * decade, 5 * decade})
            if (step * pixelsPerMm >= gap)
                return step;
    return 1000000;
}

void DesignRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_numbers);
    painter.fillRect(rect(), QColor(240, 240, 240));
    painter.setPen(QColor(120, 120, 120));
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double scale = m_view->transform().m11(); // pixels per millimetre
    // A zero or negative scale would make the divisions below meaningless, so only the background
    // is drawn.
    if (scale <= 0)
        return;
    // The view's origin in this ruler's coordinates.
    const QPoint zero = m_view->viewport()->mapTo(parentWidget(), m_view->mapFromScene(QPointF(0, 0))) -
        mapTo(parentWidget(), QPoint(0, 0));
    const double origin = horizontal ? zero.x() : zero.y();
    const int length = horizontal ? width() : height();
    // One millimetre of margin on each end draws ticks that are only partly in view.
    const int first = qFloor(-origin / scale) - 1;
    const int last = qCeil((length - origin) / scale) + 1;
    // The widest number shown decides the spacing, negative ones included.
    const QFontMetrics metrics(m_numbers);
    const int widest =
        qMax(metrics.horizontalAdvance(QString::number(first)), metrics.horizontalAdvance(QString::number(last)));
    const int labelEvery = numberStep(scale, widest);
    // Minor ticks fall every millimetre at 3 px/mm or more, every five from 1 px/mm, and below
    // that only at labels.
    const int minorEvery = scale >= 3 ? 1 : scale >= 1 ? 5 : labelEvery;
    for (int mm = first; mm <= last; ++mm) {
        const double at = origin + mm * scale;
        // Labelled ticks take the full thickness less 2; other drawn ticks are 8 pixels on
        // multiples of five and 4 otherwise.
        const int tick = mm % labelEvery == 0 ? thickness - 2 : mm % minorEvery != 0 ? 0 : mm % 5 == 0 ? 8 : 4;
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
