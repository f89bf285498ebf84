#pragma once

#include <QtGlobal>

// Moves the row numbers that a BIFF8 parsed formula names absolutely (tRef, tArea and their error
// forms, tExp, tTbl) down by `shift` rows, as inserting rows above them does. Relative references
// (tRefN, tAreaN) and whole-column areas stay. A reference pushed past the last row becomes #REF!.
// Returns false, leaving the rest untouched, at a token it does not know.
namespace BiffFormulaShift {
bool shiftRows(char *rgce, int cce, int shift);
} // namespace BiffFormulaShift
