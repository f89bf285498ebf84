#pragma once

#include "cellwrite.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <vector>

// The survey list without a grid, for quenda-batch: rows of twelve cell texts with their check
// state and the font colour and style the survey gave each cell. Rows are numbered as in the
// grid: row 0 is the header, data rows are 1 .. rowCount()-1.
class SurveyTable
{
public:
    struct Look {
        QColor foreground;
        bool bold = false;
        bool italic = false;
    };

    int rowCount() const { return int(m_rows.size()) + 1; }
    void appendRow(const QStringList &cells, bool checked = false);
    QString cell(int row, int column) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    Look look(int row, int column) const;
    // Applies one row's changes; throws std::out_of_range for a row that is not in the list.
    void apply(int row, const RowWrites &writes);

private:
    struct Row {
        QStringList cells;
        bool checked = false;
        QHash<int, Look> looks;
    };
    const Row *find(int row) const;

    std::vector<Row> m_rows;
};
