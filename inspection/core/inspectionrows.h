#pragma once

#include <QString>

// The rows of an inspection list as the scan reads and marks them: the window's grid, or a plain
// table where there is no window. Rows are numbered from 1; a row is marked (inspected) or not.
class InspectionRows
{
public:
    virtual ~InspectionRows() = default;

    virtual int rowCount() const = 0;
    // A column the list does not have reads as the empty text.
    virtual QString cell(int row, int column) const = 0;
    virtual void setCell(int row, int column, const QString &text) = 0;
    virtual bool isMarked(int row) const = 0;
    // Marked rows are yellow, unmarked ones white.
    virtual void setMarked(int row, bool marked) = 0;
    virtual void clear() = 0;
};
