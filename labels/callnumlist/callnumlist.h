#pragma once

#include "workbook/sheettable.h"

#include <QColor>
#include <QList>
#include <QStringList>

class MarcWorkListFile;

// The label window's call-number work list without widgets: its columns and how they look, the row
// a MARC record makes, the label fields of a row and the workbook the list is saved as. The window
// shows the list in its grid; quenda-batch prints and saves it with the same rules.
namespace CallNumList {

// Grid columns.
enum Column {
    ColCheck = 0,
    ColNo,
    ColIsbn,
    ColTitle,
    ColAuthor,
    ColPublisher,
    ColLocation,
    ColClass,
    ColAuthorMark,
    ColVolume,
    ColCopy,
    ColRegNo,
    ColumnCount
};

QStringList columnTitles();
QList<int> columnWidths();
// The tick box, the number and the call-number columns are centred; the call-number columns are grey.
bool isCentred(int column);
QColor columnBackground(int column); // invalid where the column keeps the grid's own

// What a saved workbook holds: columns "No" to "등록번호(049$l)", the ISBN column as text cells.
constexpr int kFirstSavedColumn = ColNo;
constexpr int kLastSavedColumn = ColRegNo;
inline bool isTextColumn(int column) { return column == ColIsbn; }

// The grid row of record i (0-based) of a MARC file: unticked, numbered `number`, then its values.
QStringList marcRow(const MarcWorkListFile &file, int i, int number);
// The grid rows of record i, numbered on from `number`: its one row, or byCopies one row for each
// copy its 049 fields list. Every copy's row carries the record's values, and the copy's own
// registration number and copy number, its volume ($v; 090 $c where it has none) and its
// separate-location mark ($f; the record's first where it has none). A record that lists no copy
// gives its one row.
QList<QStringList> marcRows(const MarcWorkListFile &file, int i, bool byCopies, int number);
// The label fields fld1–fld6 of a grid row: its columns "별치기호" to "등록번호".
QStringList labelFields(const QStringList &row);
// The workbook of these grid rows, under the title row, as the window saves its list.
SheetTable savedTable(const QList<QStringList> &rows);

} // namespace CallNumList
