#include "basicform.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

TBasicFrm::TBasicFrm(QWidget *parent)
    : QWidget(parent), edWorkLB(new QLineEdit(this)), TotalSize(new QLabel(this)), ProgressBar1(new QProgressBar(this)),
      Nowwork(new QLabel(this)), ProgressBar2(new QProgressBar(this)), DownSize(new QLabel(this))
{
    setObjectName(QStringLiteral("basicForm"));
    setWindowTitle(QStringLiteral("Quenda 자동업데이트..."));
    setFixedSize(375, 172);
    edWorkLB->setReadOnly(true);
    TotalSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DownSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ProgressBar1->setTextVisible(false);
    ProgressBar2->setTextVisible(false);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar{background:white;} QProgressBar::chunk{background:#1f5fd1;}"));
    ProgressBar2->setStyleSheet(QStringLiteral("QProgressBar{background:white;} QProgressBar::chunk{background:#d12a1f;}"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("작업 : "), this), 0, 0);
    grid->addWidget(edWorkLB, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("전체"), this), 1, 0);
    grid->addWidget(TotalSize, 1, 2);
    grid->addWidget(ProgressBar1, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("현재 : "), this), 3, 0);
    grid->addWidget(Nowwork, 3, 1);
    grid->addWidget(DownSize, 3, 2);
    grid->addWidget(ProgressBar2, 4, 0, 1, 3);
}

void TBasicFrm::setWork(const QString &text) { edWorkLB->setText(text); }
