/*
 * Gives the survey host's row calls to the SurveyTable passed in, one call each, and never deletes
 * that table; write() lets apply()'s std::out_of_range for a row no longer in the list reach the
 * caller.
 */
#include "tablesurveyhost.h"

#include "surveytable.h"

TableSurveyHost::TableSurveyHost(SurveyTable *table, PageLoader *loader, QObject *parent)
    : SurveyHostBase(loader, parent), m_table(table)
{ }

int TableSurveyHost::rowCount() { return m_table->rowCount(); }

bool TableSurveyHost::isChecked(int row) { return m_table->isChecked(row); }

QString TableSurveyHost::cell(int row, int column) { return m_table->cell(row, column); }

void TableSurveyHost::write(int row, const RowWrites &writes) { m_table->apply(row, writes); }
