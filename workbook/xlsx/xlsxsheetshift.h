#pragma once

#include <QByteArray>
#include <QString>

// Rewrites a worksheet part with rows inserted at the top of <sheetData>: the row numbers of rows
// and cells, the ranges of the dimension, merged cells, hyperlinks, selections, panes, conditional
// formats, validations and shared formulas, and the references inside formulas move down by
// `shift`. It works on the bytes: everything it does not rewrite stays exactly as it was.
namespace XlsxSheetShift {

bool shift(const QByteArray &xml, const QByteArray &rowsOnTop, int shift, bool selected, QByteArray *out,
           QString *error);

// A1 references in a formula or a list of ranges, moved down by `shift` rows; string literals and
// whole-column references stay, references past the last row become #REF!.
QString shiftReferences(const QString &text, int shift);

} // namespace XlsxSheetShift
