#pragma once

#include "xlsxpackagefile.h"

// The parts beside a worksheet that name its rows and must follow when rows are inserted above
// them: the notes (comments part and the VML shapes that anchor them) move down, and the
// workbook's calculation chain, which lists formula cells by row, is dropped (Excel rebuilds it;
// kept, it would point at the wrong cells and make Excel repair the file).
namespace XlsxRelatedParts {

void shiftNotes(XlsxParts &parts, const QString &sheetPath, int shift);
// Removes the calculation chain part, its relationship in `workbookRels` and its content type.
void dropCalcChain(XlsxParts &parts, const QString &workbookPath, QByteArray &workbookRels);

} // namespace XlsxRelatedParts
