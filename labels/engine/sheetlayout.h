#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

// The sheet a label template prints on, all lengths in millimetres: the paper, the grid of labels
// on it and the printer calibration offset that shifts everything a little to meet the labels.
struct SheetLayout {
    enum class Shape { Rectangle, RoundedRectangle, Ellipse };

    QString paperName = QStringLiteral("A4");
    QSizeF paperSize{210, 297};
    double marginLeft = 5;
    double marginTop = 10;
    int across = 3;
    int down = 7;
    QSizeF labelSize{60, 35};
    double spacingX = 4;
    double spacingY = 4;
    Shape shape = Shape::Rectangle;
    double cornerRadius = 0;
    bool frame = false;
    double offsetX = 0; // calibration: moves every label right (positive) or left
    double offsetY = 0; // calibration: moves every label down (positive) or up

    static constexpr double maxOffset = 50; // calibration moves labels a little, never off the sheet

    int labelsPerPage() const { return across * down; }
    // The cell of label `index` (0-based, across then down) on a page, calibration offset included.
    QRectF cellRect(int index) const;
    // Empty when the labels fit the paper; otherwise why not, in the operator's words.
    QString fitProblem() const;

    bool operator==(const SheetLayout &) const = default;
};
