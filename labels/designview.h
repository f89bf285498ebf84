#pragma once

#include "labels/engine/sheetlayout.h"

#include <QGraphicsView>

// The designer's drawing area: the label on a grey desk with a grid of snap points, zoomed with
// Ctrl and the wheel. Until the operator zooms, the label fills the area: when the editor opens,
// when a template with another label size comes in and when the window is resized. Deleting and nudging the selection by keyboard are reported as signals.
class DesignView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DesignView(QGraphicsScene *scene, QWidget *parent = nullptr);

    void setLayout(const SheetLayout &layout);
    // Zooms the label to fit the area, and keeps it fitted until the operator zooms.
    void fitLabel();
    void setZoom(double pixelsPerMm);
    double zoom() const { return transform().m11(); }

signals:
    void deleteRequested();
    void nudgeRequested(QPointF delta);
    void zoomChanged();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitNow();

    SheetLayout m_layout;
    bool m_fitting = true;
};
