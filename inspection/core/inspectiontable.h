#pragma once

#include "inspection/core/inspectionrows.h"
#include "workbook/sheettable.h"

#include <QList>
#include <QStringList>
#include <vector>

// An inspection list held in plain rows, for work without the window: read from a workbook,
// scanned and marked, and saved cell for cell, colour for colour, as the window saves its grid.
class InspectionTable : public InspectionRows
{
public:
    int rowCount() const override { return int(m_rows.size()); }
    QString cell(int row, int column) const override;
    void setCell(int row, int column, const QString &text) override;
    bool isMarked(int row) const override;
    void setMarked(int row, bool marked) override;
    void clear() override;

    void appendRow(const QStringList &cells);
    // Appends the rows of a workbook's first sheet: sheet columns 1 to 6 to the list's columns,
    // from sheet row 2 through the last row holding a value (empty rows between them too). False
    // with `error` on a file that cannot be read; the rows read before the fault stay.
    bool appendSheet(const QString &path, QString *error);

    // The workbook "엑셀저장" writes: the title row and every row, the ISBN column as text cells,
    // marked rows yellow, rows unmarked by "재검수" white.
    SheetTable savedTable() const;

private:
    enum class Colour { None, Marked, Unmarked };
    struct Row {
        QStringList cells;
        Colour colour = Colour::None;
    };
    std::vector<Row> m_rows;
};
