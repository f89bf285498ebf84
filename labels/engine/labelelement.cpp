/*
 * Maps the Kind and Symbology enums to the names stored in template files, and symbologies also to
 * captions for display. Each lookup walks a small constant table. A value with no entry gives an
 * empty string. An unknown name returns false and leaves the output untouched.
 */
#include "labelelement.h"

#include <array>
#include <utility>

namespace {

// These strings are the only ones kindFromName accepts, so renaming one makes files that hold the
// old name fail to load.
constexpr std::array kindNames{
    std::pair{LabelElement::Kind::Text, "text"},           std::pair{LabelElement::Kind::DataText, "dataText"},
    std::pair{LabelElement::Kind::Barcode, "barcode"},     std::pair{LabelElement::Kind::Line, "line"},
    std::pair{LabelElement::Kind::Rectangle, "rectangle"}, std::pair{LabelElement::Kind::Ellipse, "ellipse"},
    std::pair{LabelElement::Kind::Picture, "picture"},     std::pair{LabelElement::Kind::Question, "question"},
};

struct SymbologyName {
    LabelElement::Symbology symbology;
    const char *name;
    const char *caption;
};
// One row per symbology holds both the stored name and the display caption, so the two lookups
// always agree on which symbologies exist.
constexpr std::array symbologyNames{
    SymbologyName{LabelElement::Symbology::Code128, "code128", "Code 128"},
    SymbologyName{LabelElement::Symbology::Code39, "code39", "Code 39"},
    SymbologyName{LabelElement::Symbology::Codabar, "codabar", "Codabar"},
    SymbologyName{LabelElement::Symbology::Ean13, "ean13", "EAN-13"},
    SymbologyName{LabelElement::Symbology::QrCode, "qr", "QR Code"},
};

} // namespace

QString LabelElement::kindName(Kind kind)
{
    for (const auto &[k, name] : kindNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return {};
}

// The comparison is exact and case-sensitive: "DataText" does not match "dataText".
bool LabelElement::kindFromName(const QString &name, Kind *kind)
{
    for (const auto &[k, n] : kindNames)
        if (name == QLatin1String(n)) {
            *kind = k;
            return true;
        }
    return false;
}

QString LabelElement::symbologyName(Symbology symbology)
{
    for (const SymbologyName &s : symbologyNames)
        if (s.symbology == symbology)
            return QString::fromLatin1(s.name);
    return {};
}

bool LabelElement::symbologyFromName(const QString &name, Symbology *symbology)
{
    for (const SymbologyName &s : symbologyNames)
        if (name == QLatin1String(s.name)) {
            *symbology = s.symbology;
            return true;
        }
    return false;
}

QString LabelElement::symbologyCaption(Symbology symbology)
{
    for (const SymbologyName &s : symbologyNames)
        if (s.symbology == symbology)
            return QString::fromLatin1(s.caption);
    return {};
}
