#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;

// The updater's window: the current step, the overall and the per-file progress. No buttons.
class TBasicFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TBasicFrm(QWidget *parent = nullptr);

    void setWork(const QString &text);

private:
    QLineEdit *edWorkLB;
    QLabel *TotalSize;
    QProgressBar *ProgressBar1;
    QLabel *Nowwork;
    QProgressBar *ProgressBar2;
    QLabel *DownSize;
};
