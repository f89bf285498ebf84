#pragma once

#include <QFont>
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

    // Millimetres between numbered ticks: the smallest of 1, 2, 5, 10, 20, 50, ... whose numbers,
    // `numberWidth` pixels wide, keep clear of each other at `pixelsPerMm`.
    static int numberStep(double pixelsPerMm, int numberWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    QGraphicsView *m_view;
    QFont m_numbers; // drawn with its own small font: the program's style sheet sets every widget's font
};
