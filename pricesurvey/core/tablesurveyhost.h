#pragma once

#include "surveyhostbase.h"

class SurveyTable;

// The survey's GUI-thread side over a SurveyTable: quenda-batch's survey without a window.
class TableSurveyHost : public SurveyHostBase
{
    Q_OBJECT
public:
    TableSurveyHost(SurveyTable *table, PageLoader *loader, QObject *parent = nullptr);

    int rowCount() override;
    bool isChecked(int row) override;
    QString cell(int row, int column) override;
    void write(int row, const RowWrites &writes) override;

private:
    SurveyTable *m_table;
};
