#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

// What a label is made of. Positions and sizes are millimetres from the label's top-left corner;
// the box is the element's footprint on the label, its content turned by `rotation` inside it.
struct LabelElement {
    enum class Kind { Text, DataText, Barcode, Line, Rectangle, Ellipse, Picture, Question };
    enum class Symbology { Code128, Code39, Codabar, Ean13, QrCode };
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    Kind kind = Kind::Text;
    QRectF box{0, 0, 20, 6};
    int rotation = 0; // 0, 90, 180 or 270 degrees
    QString text; // fixed text; the prompt of a question
    QString field; // "fld1" … "fld7" for data texts and barcodes
    QString fontFamily = QStringLiteral("NanumGothic");
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black; // text, bars and lines
    QColor fillColor; // rectangles and ellipses; invalid means no fill
    double lineWidth = 0.3; // millimetres, for lines and frames
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    Symbology symbology = Symbology::Code128;
    bool showText = true; // barcodes: the human-readable text under the bars
    QByteArray picture; // the picture file's bytes (PNG, JPEG, SVG …), embedded

    bool hasFont() const
    {
        return kind == Kind::Text || kind == Kind::DataText || kind == Kind::Question || kind == Kind::Barcode;
    }
    bool operator==(const LabelElement &) const = default;

    static QString kindName(Kind kind); // "dataText"
    static bool kindFromName(const QString &name, Kind *kind);
    static QString symbologyName(Symbology symbology); // "code128"
    static bool symbologyFromName(const QString &name, Symbology *symbology);
    static QString symbologyCaption(Symbology symbology); // "Code 128"
};
