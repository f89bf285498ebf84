#pragma once

#include "workbook/sheettable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRgb>

// The fonts, cell formats (XF) and colour palette a written sheet needs, as BIFF8 records.
// A new workbook starts from the default palette and may redefine its duplicate entries for
// colours it lacks; a workbook written into keeps its palette exactly and takes the nearest
// colour it has. New fonts and XFs are numbered after the existing ones, never renumbering them.
class BiffStyles
{
public:
    static QList<QRgb> defaultPalette(); // the 56 colours of indices 8..63

    // `fontRecords` and `xfRecords` count the FONT and XF records already in the workbook;
    // `baseFont` is the data of its first FONT record (our fonts copy its face and size).
    BiffStyles(const QList<QRgb> &palette, bool mayRedefine, int fontRecords, int xfRecords,
               const QByteArray &baseFont);

    // The XF index for a format, adding its font and XF when new.
    quint16 xfFor(const SheetCellFormat &format);

    const QByteArray &newFontRecords() const { return m_fonts; } // whole records
    const QByteArray &newXfRecords() const { return m_xfs; } // whole records
    QList<QByteArray> newXfData() const { return m_xfData; } // data parts, for XFCRC
    bool paletteChanged() const { return m_paletteChanged; }
    QByteArray paletteRecord() const;

    // The data of the default font: Arial 10 pt.
    static QByteArray defaultFontData();
    // A FONT record's data with another weight, style and colour index.
    static QByteArray fontData(const QByteArray &base, bool bold, bool italic, quint16 colorIndex);

private:
    quint16 colorIndex(const QColor &color);
    quint16 fontFor(bool bold, bool italic, quint16 colorIndex);

    QList<QRgb> m_palette;
    QList<int> m_freeSlots; // palette positions (0-based) that may be redefined
    bool m_paletteChanged = false;
    int m_fontRecords;
    int m_xfRecords;
    QByteArray m_baseFont;
    QByteArray m_fonts;
    QByteArray m_xfs;
    QList<QByteArray> m_xfData;
    QHash<quint64, quint16> m_fontIndex;
    QHash<SheetCellFormat, quint16> m_xfIndex;
};
