#pragma once

#include "labelelement.h"

#include <QList>
#include <QRectF>
#include <QString>

// One barcode as libzint encodes it, in its vector units: the dark bars (or modules) to fill,
// the hexagons and circles of the symbologies that have them, and the human-readable text.
// `error` holds libzint's reason when the value cannot be encoded; nothing else is set then.
struct BarcodeSymbol {
    QString error;
    QSizeF size; // the whole symbol, quiet zones included
    QList<QRectF> bars;
    QList<QPointF> hexagonCentres; // with hexagonDiameter
    double hexagonDiameter = 0;
    QList<QRectF> discs; // circles as bounding boxes
    QString text; // human-readable text (check digits and start/stop included)
    bool twoDimensional = false;

    bool isValid() const { return error.isEmpty(); }

    // Encodes `data`; Codabar data without start and stop characters gets "A" … "A".
    static BarcodeSymbol encode(LabelElement::Symbology symbology, const QString &data);
    // The text handed to libzint for `data` (after the Codabar completion).
    static QString encodedData(LabelElement::Symbology symbology, const QString &data);
    static int zintSymbology(LabelElement::Symbology symbology);
};
