#pragma once

#include "workwindow.h"

#include <QPointer>

class WorkListGrid;

class TfrmCallNumPrint : public WorkWindow
{
    Q_OBJECT
public:
    explicit TfrmCallNumPrint(QWidget *parent = nullptr);

    WorkListGrid *grid() const { return AdvColumnGrid1; }

private:
    WorkListGrid *AdvColumnGrid1;
};

// The program-wide reference to the open window of this kind; null once it is closed.
extern QPointer<TfrmCallNumPrint> frmCallNumPrint;
