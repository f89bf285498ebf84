#pragma once

#include "inspection/core/inspectionrows.h"

class WorkListModel;

// The inspection window's grid as the scan's rows: grid data rows 1 .. rowCountGrid()-1. A row
// counts as marked when its ISBN cell is yellow; marking colours the whole row.
class GridRows : public InspectionRows
{
public:
    explicit GridRows(WorkListModel *model) : m_model(model) { }

    int rowCount() const override;
    QString cell(int row, int column) const override;
    void setCell(int row, int column, const QString &text) override;
    bool isMarked(int row) const override;
    void setMarked(int row, bool marked) override;
    void clear() override;

private:
    WorkListModel *m_model;
};
