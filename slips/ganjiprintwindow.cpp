#include "ganjiprintwindow.h"

#include "worklistgrid.h"

#include <QVBoxLayout>

QPointer<TfrmGanjiPrint> frmGanjiPrint;

TfrmGanjiPrint::TfrmGanjiPrint(QWidget *parent) : WorkWindow(QStringLiteral("간지출력"), parent), AdvColumnGrid1(new WorkListGrid(this))
{
    body()->addWidget(AdvColumnGrid1);
}
