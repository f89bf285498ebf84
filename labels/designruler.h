#pragma once

#include <QWidget>

class QGraphicsView;

// A millimetre ruler along the top or the left of the designer's view, following its scroll and zoom.
class DesignRuler : public QWidget
{
    Q_OBJECT
public:
    static constexpr int thickness = 18;

    DesignRuler(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    QGraphicsView *m_view;
};
