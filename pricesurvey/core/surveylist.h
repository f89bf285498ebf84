#pragma once

#include "workbook/sheettable.h"

#include <QColor>
#include <QList>
#include <QStringList>

class SurveyTable;

// The survey list's columns (titles, widths, alignments, backgrounds) and how it is read from and
// written to workbooks without a grid, shared by the window and quenda-batch.
namespace SurveyList {

constexpr int ColumnCount = 12;
// Sheet columns 1-8 fill grid columns 1-8 ("순번" to "수량"), as the format help lays them out;
// the columns after them are the survey's own.
constexpr int ImportedColumns = 8;
constexpr int FirstImportedColumn = 1;
constexpr int ViewColumn = 10;
// A saved workbook holds the columns from "순번" on, the ISBN column as text cells, and the
// prices ("정가") as numbers shown with thousands separators, so that the sheet can sum them.
constexpr int FirstSavedColumn = 1;
bool isTextColumn(int column);
bool isThousandsColumn(int column);

QStringList columnTitles();
QList<int> columnWidths();
Qt::Alignment columnAlignment(int column);
QColor columnBackground(int column); // invalid where the column keeps the grid's own
QColor viewBorder(); // lime, left, right and bottom of the "VIEW" column

// Appends the data rows of a workbook's first sheet (titles in row 1 skipped), each unticked.
// Returns the number of rows added, or -1 with `error` when the file cannot be read.
int importSheet(SurveyTable *table, const QString &path, QString *error);
// The workbook of the list as the window saves it: the title row and the rows, from "순번" on,
// with the colours and font styles of the cells.
SheetTable savedTable(const SurveyTable &table);

} // namespace SurveyList
