#pragma once

#include "workbook/sheettable.h"

#include <QString>
#include <functional>

class QWidget;
class WorkListGrid;
class WorkListModel;

// The spreadsheet export of the work windows: the grid's header row and data rows from the
// window's first written column on, with the colours, fonts and widths the grid shows, into the
// sheet "ResultSheet" of the file the operator names.
class SheetExport
{
public:
    // AdvGridExcelIO1ExportColumnFormat: asked for every written cell (grid column, grid row, sheet
    // column, sheet row, text); true writes it as a text cell.
    using ColumnFormat =
        std::function<bool(int gridColumn, int gridRow, int sheetColumn, int sheetRow, const QString &text)>;

    struct Settings {
        int firstColumn = 0; // 1 where column 0 holds check boxes
        int lastColumn = -1; // the grid's last column when negative
        ColumnFormat exportColumnFormat;
        // Grid columns whose whole numbers ("43,000") are written as number cells shown "#,##0".
        QList<int> thousandsColumns;
    };

    static SheetTable tableFromGrid(const WorkListGrid &grid, const Settings &settings);
    // The same from a model alone (batch use without widgets); `widths` in pixels per grid column.
    static SheetTable tableFromModel(const WorkListModel &model, const QList<int> &widths, const Settings &settings);

    // Where a save's outcome is told: the completion (`failure` false) or why it failed. Without
    // one, a message box tells it; a scanning window tells it on its status line, where no box can
    // take the next scan.
    using Tell = std::function<void(const QString &text, bool failure)>;

    // Asks for the file name (filter "Excel|*.xlsx,*.xls"; an existing file is extended, so the
    // dialog asks nothing about replacing it), writes the grid and tells
    // "엑셀다운로드 완료" once the file is complete. A failure goes to the general error report (or
    // is told) and leaves an existing file as it was. Returns true when the file was written.
    static bool exportGrid(const WorkListGrid &grid, const Settings &settings, QWidget *parent = nullptr,
                           const Tell &tell = {});
    // The same without the dialog. The writing runs beside the GUI thread: the window keeps
    // painting, and the grid's busy panel shows while it lasts.
    static bool exportGridTo(const QString &fileName, const WorkListGrid &grid, const Settings &settings,
                             const Tell &tell = {});
    // The completion's text: "엑셀다운로드 완료", and what the save had to cut, if anything.
    static QString doneText(const QString &notice);
};
