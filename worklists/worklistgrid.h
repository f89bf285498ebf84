#pragma once

#include "worklistmodel.h"

#include <QWidget>

class BusyPanel;
class CheckHeader;
class FindBar;
class GridCellDelegate;
class QTableView;

// The work-list grid of the four work windows: a model/view table (smooth with 100,000 rows),
// a check-all box in the header of column 0, click-to-sort, a find bar under the table, cell
// buttons, per-cell colours and fonts, and a busy panel over the middle while work runs.
// Rows and cells use grid numbering: row 0 is the header row, data rows are 1 .. rowCount()-1.
class WorkListGrid : public QWidget
{
    Q_OBJECT
public:
    explicit WorkListGrid(QWidget *parent = nullptr);

    WorkListModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    FindBar *findBar() const { return m_findBar; }
    BusyPanel *busyPanel() const { return m_busy; }

    void setColumns(const QStringList &titles, const QList<int> &widths = {});
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;

    int rowCount() const { return m_model->rowCountGrid(); }
    int columnCount() const { return m_model->columnCountGrid(); }
    void setRowCount(int count) { m_model->setRowCountGrid(count); }
    QString cell(int row, int column) const { return m_model->cell(row, column); }
    void setCell(int row, int column, const QString &text) { m_model->setCell(row, column, text); }
    bool isChecked(int row) const { return m_model->isChecked(row); }
    void setChecked(int row, bool on) { m_model->setChecked(row, on); }

    // Grid row and column of the current cell (0, -1 when there is none).
    QPair<int, int> currentCell() const;
    void setCurrentCell(int row, int column);

    // Moves to the next (or previous) cell holding the find bar's text. Returns false when none does.
    bool find(bool forward);

    void showBusy(const QString &caption);
    void hideBusy();

signals:
    void cellButtonClicked(int row, int column);

private:
    void updateHighlight();

    WorkListModel *m_model;
    QTableView *m_view;
    CheckHeader *m_header;
    GridCellDelegate *m_delegate;
    FindBar *m_findBar;
    BusyPanel *m_busy;
};
