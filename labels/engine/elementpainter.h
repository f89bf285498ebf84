#pragma once

#include "labelelement.h"

#include <QImage>

class QPainter;

// Draws one element in label millimetres (the painter's units) with its value already resolved:
// the fixed text, the field's value, the question's answer or the barcode's data.
// Text keeps its point size at any painter scale and shrinks to fit its box when too long.
namespace ElementPainter {
void paint(QPainter *painter, const LabelElement &element, const QString &value, const QImage &picture = {});
// The font of a text element at its size, for measuring.
QFont font(const LabelElement &element);
} // namespace ElementPainter
