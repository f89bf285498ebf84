#pragma once

#include "workbook/sheettable.h"

#include <QByteArray>
#include <QHash>

// The fonts, fills and cell formats of an Office Open XML workbook's styles part for the formats
// of a table. New entries are numbered after `existing...` ones so a workbook's own stay as they are.
class XlsxStyles
{
public:
    XlsxStyles(int existingFonts = 1, int existingFills = 2, int existingXfs = 1);

    int xfFor(const SheetCellFormat &format);

    // The new entries, ready to go inside <fonts>, <fills> and <cellXfs>.
    const QByteArray &fonts() const { return m_fonts; }
    const QByteArray &fills() const { return m_fills; }
    const QByteArray &cellXfs() const { return m_xfs; }
    int fontCount() const { return m_fontCount; }
    int fillCount() const { return m_fillCount; }
    int xfCount() const { return m_xfCount; }

    // A complete styles part for a new workbook holding these entries.
    QByteArray stylesPart() const;

    static QByteArray argb(const QColor &color);

private:
    int fontFor(const SheetCellFormat &format);
    int fillFor(const QColor &color);

    int m_fontCount, m_fillCount, m_xfCount;
    QByteArray m_fonts, m_fills, m_xfs;
    QHash<QString, int> m_fontIndex;
    QHash<QRgb, int> m_fillIndex;
    QHash<SheetCellFormat, int> m_xfIndex;
};
