#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class BusyPanel;
class QLabel;
class QProgressBar;
class QWidget;
class WorkListGrid;

// The spreadsheet import of a work window: asks for a workbook, reads its first worksheet on a
// worker thread and appends the rows to the window's grid in order, in chunks, so the window keeps
// repainting while the count label climbs. Sheet row 1 holds titles and is skipped; every row from
// sheet row 2 through the last row holding a value is imported (empty rows in between give empty
// grid rows). Sheet columns 1..k go to k grid columns from the window's first data column.
// The rows are appended after the grid's last data row.
class SheetImport : public QObject
{
    Q_OBJECT
public:
    // How the window shows that an import runs. `setTotal` gets the number of rows expected (0 when
    // unknown, a hint that may grow), `progress` the rows imported so far; both may be empty.
    struct BusyIndicator {
        std::function<void()> show;
        std::function<void(int total)> setTotal;
        std::function<void(int done)> progress;
        std::function<void()> hide;
    };
    // A busy panel shown with whatever caption it has at the time.
    static BusyIndicator panel(BusyPanel *panel);
    // A progress bar, shown with minimum 0, maximum the row total and the rows done as its value.
    static BusyIndicator progressBar(QProgressBar *bar);

    // Fills the window's own cells of a new row (its cells span the grid's columns); `gridRow` is
    // the grid row it becomes, `number` its place in this import (1, 2, ...).
    using RowExtras = std::function<void(QStringList &cells, int gridRow, int number)>;

    SheetImport(WorkListGrid *grid, QWidget *window);

    void setColumns(int sheetColumns, int firstGridColumn);
    void setRowExtras(RowExtras extras) { m_extras = std::move(extras); }
    void setCountLabel(QLabel *label, std::function<QString(int count)> text);
    void setBusyIndicator(BusyIndicator busy) { m_busy = std::move(busy); }

    // The import button: the open dialog (filter "Excel|*.xls;*.xlsx"), then importFile().
    // Cancelling the dialog changes nothing.
    void run();
    // Imports one workbook; returns the number of rows added. On a file that cannot be read, or
    // a fault while reading, shows "작업이 취소되었습니다. Data확인요망-" and the reason; the rows
    // read before the fault stay. The busy indicator is hidden on every way out.
    int importFile(const QString &path);

    static QString failureText(const QString &reason);

    // The "총 %d 건" count text of the slip, inspection and price survey windows.
    static QString countText(int count);

private:
    void addChunk(const QList<QStringList> &sheetRows);

    WorkListGrid *m_grid;
    QWidget *m_window;
    int m_sheetColumns = 0;
    int m_firstGridColumn = 0;
    RowExtras m_extras;
    QLabel *m_countLabel = nullptr;
    std::function<QString(int)> m_countText;
    BusyIndicator m_busy;
    int m_imported = 0;
};
