/*
 * Builds the FONT, XF and PALETTE records that written cells need, with one palette shared by font
 * and fill colours. xfFor finds or creates an XF and asks fontFor for its font; fontFor maps its
 * colour through colorIndex. Each new record is appended to a buffer of whole records and
 * remembered in a hash, so an equal format or font is written only once. New indices start after
 * the counts of existing records passed to the constructor.
 */
#include "biffstyles.h"

#include "biffrecords.h"

#include "biffbuffer.h"

#include <limits>

namespace {

constexpr quint16 AutoColor = 0x7FFF;
// Palette position 0 is colour index 8, so an index equals 8 plus the position.
constexpr int FirstPaletteIndex = 8;

// Entries of the default palette that repeat a colour found earlier in it.
constexpr int DuplicateSlots[] = {24, 25, 26, 27, 28, 29, 30, 31, 33, 53};

// Wraps the payload in a header that gives its type and size.
QByteArray recordOf(quint16 id, const QByteArray &payload)
{
    BiffBuffer b;
    b.record(id, payload);
    return b.data;
}

} // namespace

QList<QRgb> BiffStyles::defaultPalette()
{
    return {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
            0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
            0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
            0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
            0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
            0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
}

BiffStyles::BiffStyles(const QList<QRgb> &palette, bool mayRedefine, int fontRecords, int xfRecords,
                       const QByteArray &baseFont)
    : m_palette(palette), m_fontRecords(fontRecords), m_xfRecords(xfRecords), m_baseFont(baseFont)
{
    // A shorter palette is filled up to 56 entries from the default entries at the same positions.
    while (m_palette.size() < 56)
        m_palette << defaultPalette().value(m_palette.size());
    if (mayRedefine) {
        const QList<QRgb> defaults = defaultPalette();
        // A duplicate slot may be taken only while it still holds its default colour, so entries
        // the caller has changed are kept.
        for (int slot : DuplicateSlots)
            if (m_palette[slot] == defaults[slot])
                m_freeSlots << slot;
    }
}

QByteArray BiffStyles::defaultFontData()
{
    BiffBuffer b;
    b.u16(200); // 10 pt in twips
    b.u16(0);
    b.u16(AutoColor);
    b.u16(400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.shortString(QStringLiteral("Arial"));
    return b.data;
}

QByteArray BiffStyles::fontData(const QByteArray &base, bool bold, bool italic, quint16 colorIndex)
{
    // Base data under 16 bytes falls back to Arial 10 pt. Offsets 2, 4 and 6 hold the flags, the
    // colour index and the weight.
    QByteArray f = base.size() >= 16 ? base : defaultFontData();
    quint16 flags = quint16(uchar(f[2]) | (uchar(f[3]) << 8));
    // Both the bold bit and the weight: readers differ on which one they look at.
    flags = quint16((flags & ~0x0003) | (bold ? 0x0001 : 0) | (italic ? 0x0002 : 0));
    BiffBuffer::patchU16(f, 2, flags);
    BiffBuffer::patchU16(f, 4, colorIndex);
    BiffBuffer::patchU16(f, 6, bold ? 700 : 400);
    return f;
}

quint16 BiffStyles::colorIndex(const QColor &color)
{
    const QRgb want = color.rgb() & 0xFFFFFF;
    // First an exact RGB match, ignoring alpha; the lowest matching position wins.
    for (int i = 0; i < m_palette.size(); ++i)
        if ((m_palette[i] & 0xFFFFFF) == want)
            return quint16(FirstPaletteIndex + i);
    // Next a free duplicate slot is redefined. Each slot is used at most once, since takeFirst
    // removes it.
    if (!m_freeSlots.isEmpty()) {
        const int slot = m_freeSlots.takeFirst();
        m_palette[slot] = want;
        m_paletteChanged = true;
        return quint16(FirstPaletteIndex + slot);
    }
    // Otherwise the nearest colour by squared RGB distance, the first on ties: 0x010000 is nearest
    // to black at position 0 and gives index 8.
    int best = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < m_palette.size(); ++i) {
        const qint64 dr = qRed(m_palette[i]) - qRed(want);
        const qint64 dg = qGreen(m_palette[i]) - qGreen(want);
        const qint64 db = qBlue(m_palette[i]) - qBlue(want);
        const qint64 d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return quint16(FirstPaletteIndex + best);
}

quint16 BiffStyles::fontFor(bool bold, bool italic, quint16 color)
{
    // The colour sits above bit 1, bold in bit 0 and italic in bit 1, so each combination maps to
    // one font.
    const quint64 key = (quint64(color) << 2) | (bold ? 1 : 0) | (italic ? 2 : 0);
    const auto found = m_fontIndex.constFind(key);
    if (found != m_fontIndex.constEnd())
        return *found;
    // Font index 4 does not exist in BIFF: the fifth FONT record is font 5.
    const int record = m_fontRecords++;
    // Example: with 4 existing fonts, the first new one is record 4 and gets index 5; with 3
    // existing fonts it gets index 3.
    const quint16 index = quint16(record >= 4 ? record + 1 : record);
    m_fonts.append(recordOf(Biff::Font, fontData(m_baseFont, bold, italic, color)));
    m_fontIndex.insert(key, index);
    return index;
}

quint16 BiffStyles::xfFor(const SheetCellFormat &format)
{
    const auto found = m_xfIndex.constFind(format);
    if (found != m_xfIndex.constEnd())
        return *found;
    // A format with no foreground colour gets a font with the automatic colour.
    const quint16 fontColor = format.foreground.isValid() ? colorIndex(format.foreground) : AutoColor;
    const quint16 font = fontFor(format.bold, format.italic, fontColor);
    BiffBuffer x;
    x.u16(font);
    x.u16(format.textCell ? 49 : format.thousands ? 3 : 0); // built-in formats: 49 text "@", 3 "#,##0"
    x.u16(0x0001); // locked, a cell XF whose parent is style XF 0
    x.u8(quint8(static_cast<int>(format.align)) | 0x20); // horizontal; vertical bottom
    x.u8(0);
    x.u8(0);
    x.u8(0xF8); // number, font, alignment, border, fill are its own
    x.u32(0); // no borders
    quint32 fill = 0;
    quint16 colors = 64 | (65 << 7); // system foreground and background
    if (format.background.isValid()) {
        fill = quint32(1) << 26; // solid
        // A background puts its palette index in the low bits and keeps the second index as it
        // was.
        colors = quint16(colorIndex(format.background) | (65 << 7));
    }
    x.u32(fill);
    x.u16(colors);
    // XF numbers are plain counts, without the gap that fonts have: with 20 existing XFs, the
    // first new one is 20.
    const int record = m_xfRecords++;
    m_xfs.append(recordOf(Biff::Xf, x.data));
    // The data alone is kept as well, in the order written, for the caller's XFCRC.
    m_xfData << x.data;
    m_xfIndex.insert(format, quint16(record));
    return quint16(record);
}

QByteArray BiffStyles::paletteRecord() const
{
    BiffBuffer b;
    // The count, then four bytes per colour: red, green, blue and a zero.
    b.u16(quint16(m_palette.size()));
    for (QRgb c : m_palette) {
        b.u8(quint8(qRed(c)));
        b.u8(quint8(qGreen(c)));
        b.u8(quint8(qBlue(c)));
        b.u8(0);
    }
    return recordOf(Biff::Palette, b.data);
}
