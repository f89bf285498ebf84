#pragma once

#include "biffsheetcells.h"

#include <QString>

// Rebuilds an existing worksheet substream with new rows inserted above its own: every record
// that names one of its rows moves down (cells, ROW, merged cells, hyperlinks, notes, selection,
// conditional-format and validation ranges, shared and array formula ranges, references inside
// formulas), INDEX, DBCELL and DIMENSIONS are made afresh, and everything else is copied as it was.
class BiffSheetInsert
{
public:
    // The substream is stream[begin, end). `newRows` (sheet rows 0 .. shift-1) go on top.
    // Returns false with a message when the sheet would pass 65,536 rows or is damaged.
    static bool write(BiffBuffer &out, const QByteArray &stream, qsizetype begin, qsizetype end,
                      const BiffSheetCells::Result &newRows, int shift, bool selected, QString *error);
};
