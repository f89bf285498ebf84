#pragma once

#include "sheetexport.h"

#include <QList>
#include <QStringList>

class WorkListModel;

// The survey grid's layout (twelve columns with titles, widths, alignments and backgrounds) and
// how it is read from and written to workbooks, shared by the window and quenda-batch.
namespace SurveyList {

constexpr int ColumnCount = 12;
// Sheet columns 1-6 fill grid columns 1-6 ("순번" to "출판사").
constexpr int ImportedColumns = 6;
constexpr int FirstImportedColumn = 1;
constexpr int ViewColumn = 10;

QStringList columnTitles();
QList<int> columnWidths();
// Titles, check box column, alignments, backgrounds and the "VIEW" buttons.
void setupModel(WorkListModel *model);
// Columns from 1 on into "ResultSheet", the ISBN column (2) as text cells.
SheetExport::Settings exportSettings();

// Appends the data rows of a workbook's first sheet (titles in row 1 skipped), each unticked.
// Returns the number of rows added, or -1 with `error` when the file cannot be read.
int importSheet(WorkListModel *model, const QString &path, QString *error);

} // namespace SurveyList
