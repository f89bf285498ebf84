/*
 * Builds the fonts, fills and cell formats (xf entries) that a table's formats need, each kept
 * once and numbered after the count of entries already present. xfFor is the entry point: it finds
 * or adds the font and the fill first, then the xf that refers to their indices, caching each by
 * its own key. stylesPart writes a complete styles part with fixed defaults ahead of the new
 * entries. Those defaults are one font, the none and gray125 fills and one xf, matching the
 * constructor's default counts.
 */
#include "xlsxstyles.h"

namespace {
const char DefaultFont[] = "<font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font>";
}

XlsxStyles::XlsxStyles(int existingFonts, int existingFills, int existingXfs)
    : m_fontCount(existingFonts), m_fillCount(existingFills), m_xfCount(existingXfs)
{ }

QByteArray XlsxStyles::argb(const QColor &color)
{
    // Opaque ARGB hex for the color: the alpha of rgb() is masked off and written as FF, so red
    // gives "FFFF0000".
    return QByteArray("FF") + QByteArray::number(color.rgb() & 0xFFFFFF, 16).rightJustified(6, '0').toUpper();
}

int XlsxStyles::fontFor(const SheetCellFormat &f)
{
    // A format without bold, italic or color uses font 0, the default font.
    if (!f.bold && !f.italic && !f.foreground.isValid())
        return 0;
    // The key joins bold, italic and color, so formats that look the same share one font.
    const QString key =
        QStringLiteral("%1%2%3").arg(f.bold).arg(f.italic).arg(f.foreground.isValid() ? f.foreground.rgb() : 0);
    if (const auto it = m_fontIndex.constFind(key); it != m_fontIndex.constEnd())
        return *it;
    QByteArray x = "<font>";
    if (f.bold)
        x += "<b/>";
    if (f.italic)
        x += "<i/>";
    x += "<sz val=\"10\"/>";
    if (f.foreground.isValid())
        x += "<color rgb=\"" + argb(f.foreground) + "\"/>";
    x += "<name val=\"Arial\"/><family val=\"2\"/></font>";
    m_fonts += x;
    m_fontIndex.insert(key, m_fontCount);
    // Returns the index this font received, then counts it.
    return m_fontCount++;
}

int XlsxStyles::fillFor(const QColor &color)
{
    // No background means fill 0, the empty fill.
    if (!color.isValid())
        return 0;
    const QRgb key = color.rgb();
    if (const auto it = m_fillIndex.constFind(key); it != m_fillIndex.constEnd())
        return *it;
    m_fills += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + argb(color) +
        "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    m_fillIndex.insert(key, m_fillCount);
    return m_fillCount++;
}

int XlsxStyles::xfFor(const SheetCellFormat &f)
{
    if (const auto it = m_xfIndex.constFind(f); it != m_xfIndex.constEnd())
        return *it;
    const int font = fontFor(f);
    const int fill = fillFor(f.background);
    // Built-in number formats: 49 text "@", 3 "#,##0".
    const QByteArray numFmt = f.textCell ? "49" : f.thousands ? "3" : "0";
    QByteArray x = "<xf numFmtId=\"" + numFmt + "\" fontId=\"" + QByteArray::number(font) +
        "\" fillId=\"" + QByteArray::number(fill) + "\" borderId=\"0\" xfId=\"0\"";
    // Each apply flag is written only where the entry differs from the default.
    if (f.textCell || f.thousands)
        x += " applyNumberFormat=\"1\"";
    if (font)
        x += " applyFont=\"1\"";
    if (fill)
        x += " applyFill=\"1\"";
    // f.align's value indexes this table; value 0 adds no alignment and closes the xf empty.
    static const char *const aligns[] = {nullptr, "left", "center", "right"};
    if (const char *a = aligns[static_cast<int>(f.align)])
        x += " applyAlignment=\"1\"><alignment horizontal=\"" + QByteArray(a) + "\"/></xf>";
    else
        x += "/>";
    m_xfs += x;
    // Cached on the whole format, so repeated formats return the same index.
    m_xfIndex.insert(f, m_xfCount);
    return m_xfCount++;
}

QByteArray XlsxStyles::stylesPart() const
{
    QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Counts come from the counters, which started at the defaults written here, so with the
    // default constructor they match the number of entries.
    s += "<fonts count=\"" + QByteArray::number(m_fontCount) + "\">" + DefaultFont + m_fonts + "</fonts>";
    s += "<fills count=\"" + QByteArray::number(m_fillCount) +
        "\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>" +
        m_fills + "</fills>";
    s += "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>";
    s += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    s += "<cellXfs count=\"" + QByteArray::number(m_xfCount) +
        "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" + m_xfs + "</cellXfs>";
    s += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    s += "</styleSheet>";
    return s;
}
