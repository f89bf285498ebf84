/*
 * Adapts the window's WorkListModel to SurveyHostBase: row count, tick state, cell text and styled
 * writes all go straight to the model, which the host does not delete.
 */
#pragma once

#include "pricesurvey/core/surveyhostbase.h"

class WorkListModel;

// The survey's GUI-thread side over the window's grid model.
class ModelSurveyHost : public SurveyHostBase
{
    Q_OBJECT
public:
    ModelSurveyHost(WorkListModel *model, PageLoader *loader, QObject *parent = nullptr);

    int rowCount() override;
    bool isChecked(int row) override;
    QString cell(int row, int column) override;
    void write(int row, const RowWrites &writes) override;

private:
    WorkListModel *m_model;
};
