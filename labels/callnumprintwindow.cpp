#include "callnumprintwindow.h"

#include "worklistgrid.h"

#include <QVBoxLayout>

QPointer<TfrmCallNumPrint> frmCallNumPrint;

TfrmCallNumPrint::TfrmCallNumPrint(QWidget *parent) : WorkWindow(QStringLiteral("청구기호/표지라벨출력"), parent), AdvColumnGrid1(new WorkListGrid(this))
{
    body()->addWidget(AdvColumnGrid1);
}
