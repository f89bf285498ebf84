/*
 * Turns a print order list into field slots and lays out one slip as positioned text drawings.
 * slotsFor feeds layout, which shortens the short column through fieldText and stacks lines
 * downward using the caller's height function, so the same layout serves any device.
 */
#include "slips/core/sliplayout.h"

QList<int> SlipLayout::slotsFor(const QStringList &tickedItems, const QStringList &fieldNames)
{
    QList<int> fieldSlots;
    fieldSlots.reserve(SlotCount);
    for (const QString &item : tickedItems) {
        // A ticked text that is not in fieldNames has index -1 and is skipped, and ticks past
        // SlotCount are dropped.
        const int code = static_cast<int>(fieldNames.indexOf(item));
        if (code >= 0 && fieldSlots.size() < SlotCount)
            fieldSlots.append(code);
    }
    // Padding with NoField makes every unticked slot a placeholder mark in layout.
    while (fieldSlots.size() < SlotCount)
        fieldSlots.append(NoField);
    return fieldSlots;
}

QString SlipLayout::fieldText(int column, const QString &cell)
{
    if (column != ShortColumn || cell.size() <= ShortLength)
        return cell;
    // Never leave half of a character that needs two code units.
    const qsizetype cut = cell.at(ShortLength - 1).isHighSurrogate() ? ShortLength - 1 : ShortLength;
    return cell.left(cut);
}

QList<SlipDrawing> SlipLayout::layout(const QList<int> &fieldSlots, const QStringList &cells, int pageWidth,
                                      const TextHeight &textHeight)
{
    QList<SlipDrawing> drawings;
    drawings.reserve(SlotCount + TickCount);
    int y = 0;
    int emptySlots = 0;
    for (int k = 0; k < SlotCount; ++k) {
        const int column = k < fieldSlots.size() ? fieldSlots[k] : NoField;
        // Empty slots are only counted here, so all field lines come first and their marks follow
        // below them, wherever the empty slots stood.
        if (column < 0) {
            ++emptySlots;
            continue;
        }
        // A code past the row's cells draws an empty text that still takes a line's height.
        const QString cell = column < cells.size() ? cells[column] : QString();
        const bool large = column == LargeColumn;
        SlipDrawing line{fieldText(column, cell), large ? LargeSize : FieldSize, fieldColour(), large ? LargeX : FieldX,
                         y};
        // Each line moves y down by its height plus LineGap; with heights 40 and 150, the second
        // line sits at 50 and the third at 210.
        y += textHeight(line.text, line.pointSize) + LineGap;
        drawings.append(std::move(line));
    }

    const QString mark = markText();
    for (int k = 0; k < emptySlots; ++k) {
        drawings.append({mark, MarkSize, markColour(), pageWidth - MarkInset, y});
        y += textHeight(mark, MarkSize) + LineGap;
    }

    // The tick step is computed once from the tick's height plus TickStep, so the ticks are evenly
    // spaced.
    const int tickStep = textHeight(mark, TickSize) + TickStep;
    for (int k = 0; k < TickCount; ++k) {
        drawings.append({mark, TickSize, markColour(), pageWidth - TickInset, y});
        y += tickStep;
    }
    return drawings;
}
