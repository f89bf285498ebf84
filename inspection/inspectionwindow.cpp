#include "inspectionwindow.h"

#include "worklistgrid.h"

#include <QVBoxLayout>

QPointer<TfrmInspection> frmInspection;

TfrmInspection::TfrmInspection(QWidget *parent) : WorkWindow(QStringLiteral("검수"), parent), AdvColumnGrid1(new WorkListGrid(this))
{
    body()->addWidget(AdvColumnGrid1);
}
