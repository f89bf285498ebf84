#pragma once

#include "sheetlayout.h"

#include <QGraphicsView>

// The designer's drawing area: the label on a grey desk with a grid of snap points, zoomed with
// Ctrl and the wheel. Deleting and nudging the selection by keyboard are reported as signals.
class DesignView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DesignView(QGraphicsScene *scene, QWidget *parent = nullptr);

    void setLayout(const SheetLayout &layout);
    void fitLabel();
    void setZoom(double pixelsPerMm);

signals:
    void deleteRequested();
    void nudgeRequested(QPointF delta);
    void zoomChanged();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    SheetLayout m_layout;
};
