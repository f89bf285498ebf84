/*
 * Turns a value into a BarcodeSymbol by having libzint encode it as vector output and copying the
 * shapes into Qt geometry. encodedData first adjusts the value for Codabar and Code 39, and
 * zintSymbology maps the label's symbology to libzint's constant. The zint_symbol is freed by a
 * unique_ptr on every return path. When encoding fails, only error is set.
 */
#include "barcodesymbol.h"

#include <memory>
#include <zint.h>

namespace {

bool isCodabarStartStop(QChar c)
{
    const QChar upper = c.toUpper();
    return upper == u'A' || upper == u'B' || upper == u'C' || upper == u'D';
}

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

int BarcodeSymbol::zintSymbology(LabelElement::Symbology symbology)
{
    switch (symbology) {
    case LabelElement::Symbology::Code128: return BARCODE_CODE128;
    case LabelElement::Symbology::Code39: return BARCODE_CODE39;
    case LabelElement::Symbology::Codabar: return BARCODE_CODABAR;
    case LabelElement::Symbology::Ean13: return BARCODE_EANX;
    case LabelElement::Symbology::QrCode: return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

QString BarcodeSymbol::encodedData(LabelElement::Symbology symbology, const QString &data)
{
    // Start and stop characters are added only when neither end already has one: "1234" becomes
    // "A1234A", while "A1234" and "1234B" pass unchanged. Code 39 data is upper-cased before
    // encoding.
    if (symbology == LabelElement::Symbology::Codabar && !data.isEmpty() && !isCodabarStartStop(data.front()) &&
        !isCodabarStartStop(data.back()))
        return QLatin1Char('A') + data + QLatin1Char('A');
    if (symbology == LabelElement::Symbology::Code39)
        return data.toUpper();
    return data;
}

BarcodeSymbol BarcodeSymbol::encode(LabelElement::Symbology symbology, const QString &data)
{
    BarcodeSymbol result;
    if (data.isEmpty()) {
        result.error = QStringLiteral("바코드로 만들 값이 없습니다");
        return result;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.error = QStringLiteral("바코드를 만들 수 없습니다");
        return result;
    }
    symbol->symbology = zintSymbology(symbology);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the renderer writes the text itself, in the element's font
    symbol->scale = 1;
    symbol->output_options |= BARCODE_QUIET_ZONES; // scanners need them; they lie inside the element's box
    // libzint receives the UTF-8 bytes and their count, to match UNICODE_MODE. Scale 1 keeps the
    // vector in libzint's own units, which the painter then rescales.
    const QByteArray bytes = encodedData(symbology, data).toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<int>(bytes.size()), 0);
    // Statuses below ZINT_ERROR are warnings and still produce a symbol. libzint's own error text
    // is used when it gives one.
    if (status >= ZINT_ERROR || !symbol->vector) {
        result.error = QString::fromUtf8(symbol->errtxt);
        if (result.error.isEmpty())
            result.error = QStringLiteral("이 값은 바코드로 만들 수 없습니다");
        return result;
    }
    const zint_vector *vector = symbol->vector;
    result.size = QSizeF(vector->width, vector->height);
    // Only rectangles of these colours are kept as bars, and a similar filter keeps circles of
    // colour 0. All hexagons share one diameter, taken from the last hexagon in the list.
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            result.bars << QRectF(r->x, r->y, r->width, r->height);
    for (const zint_vector_hexagon *h = vector->hexagons; h; h = h->next) {
        result.hexagonCentres << QPointF(h->x, h->y);
        result.hexagonDiameter = h->diameter;
    }
    for (const zint_vector_circle *c = vector->circles; c; c = c->next)
        if (c->colour == 0)
            result.discs << QRectF(c->x - c->diameter / 2, c->y - c->diameter / 2, c->diameter, c->diameter);
    // When libzint leaves the human-readable text empty, the input value is used instead.
    result.text = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    if (result.text.isEmpty())
        result.text = data;
    // Only a QR code with more than one row counts as two-dimensional, and that makes the painter
    // keep its modules square.
    result.twoDimensional = symbol->rows > 1 && symbology == LabelElement::Symbology::QrCode;
    return result;
}
