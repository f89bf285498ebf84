#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <vector>

// How one cell looks beyond its text. Invalid colours mean "as the column or the grid has it".
struct CellStyle {
    QColor background;
    QColor foreground;
    bool bold = false;
    bool italic = false;
    bool isDefault() const { return !background.isValid() && !foreground.isValid() && !bold && !italic; }
};

// The data of a work list. Grid rows follow the windows' convention: row 0 is the header row and
// data rows are 1 .. rowCount()-1; the Qt model rows underneath are the data rows counted from 0.
// Every cell holds a text; column 0 may carry a check box.
class WorkListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit WorkListModel(QObject *parent = nullptr);

    // --- columns
    void setColumns(const QStringList &titles);
    int columnCountGrid() const { return static_cast<int>(m_titles.size()); }
    void setCheckColumn(bool on); // column 0 shows a check box
    bool hasCheckColumn() const { return m_checkColumn; }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    void setColumnBackground(int column, const QColor &color);
    QColor columnBackground(int column) const { return m_columnBackground.value(column); }
    void setButtonColumn(int column, const QString &caption); // cells draw as buttons
    // The column's texts are kept (cell(), editing, export) but not drawn: a check column that
    // also holds a row's link shows its check box alone, not the link's first letters or "…".
    void setTextHidden(int column) { m_hiddenText.insert(column); }
    QString buttonCaption(int column) const { return m_buttonCaption.value(column); }
    // A coloured border on the left, right and bottom of every data cell of the column.
    void setColumnBorder(int column, const QColor &color) { m_columnBorder.insert(column, color); }
    QColor columnBorder(int column) const { return m_columnBorder.value(column); }

    // --- rows, in grid numbering (row 0 = header)
    int rowCountGrid() const { return static_cast<int>(m_rows.size()) + 1; }
    void setRowCountGrid(int count); // 1 empties the list
    int addRow(const QStringList &cells = {}); // returns the new grid row
    void appendRows(const QList<QStringList> &rows); // one insertion for many rows
    void removeRowGrid(int row);
    void clearRows() { setRowCountGrid(1); }

    QString cell(int row, int column) const; // row 0 gives the column title
    void setCell(int row, int column, const QString &text);
    QStringList rowCells(int row) const;

    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    int checkedCount() const;
    bool allChecked() const;

    CellStyle cellStyle(int row, int column) const;
    void setCellStyle(int row, int column, const CellStyle &style);
    void setCellBackground(int row, int column, const QColor &color);
    void setCellForeground(int row, int column, const QColor &color);
    void setCellFont(int row, int column, bool bold, bool italic);
    // The colour the cell shows: its own, else its column's, else none.
    QColor effectiveBackground(int row, int column) const;

    // Sorts the data rows by one column: numerically when every non-empty cell of the column reads
    // as a number, else by text. Rows keep their check state and styles.
    void sortByColumn(int column, Qt::SortOrder order);
    static bool columnIsNumeric(const std::vector<QString> &cells);

    // The next data cell after (row, column) in reading order whose text contains `text`,
    // wrapping round the list once; (0, -1) starts before the first cell. {-1, -1} when none.
    QPair<int, int> findMatch(int row, int column, const QString &text, bool forward, Qt::CaseSensitivity cs) const;

    // --- QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override { sortByColumn(column, order); }

signals:
    void checkStateChanged();

private:
    struct Row {
        QStringList cells;
        bool checked = false;
        QHash<int, CellStyle> styles;
    };
    bool validDataRow(int row) const { return row >= 1 && row <= static_cast<int>(m_rows.size()); }
    Row makeRow(const QStringList &cells) const;

    QStringList m_titles;
    std::vector<Row> m_rows;
    bool m_checkColumn = false;
    QSet<int> m_hiddenText;
    QHash<int, Qt::Alignment> m_alignment;
    QHash<int, QColor> m_columnBackground;
    QHash<int, QString> m_buttonCaption;
    QHash<int, QColor> m_columnBorder;
};
