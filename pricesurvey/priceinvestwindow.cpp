#include "priceinvestwindow.h"

#include "worklistgrid.h"

#include <QVBoxLayout>

QPointer<TfrmPriceInvest> frmPriceInvest;

TfrmPriceInvest::TfrmPriceInvest(QWidget *parent) : WorkWindow(QStringLiteral("정가조사"), parent), AdvColumnGrid1(new WorkListGrid(this))
{
    body()->addWidget(AdvColumnGrid1);
}
