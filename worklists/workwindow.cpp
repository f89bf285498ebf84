#include "workwindow.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

WorkWindow::WorkWindow(const QString &caption, QWidget *parent)
    : QWidget(parent), m_close(new QPushButton(QStringLiteral("창닫기"), this)), m_topBar(new QHBoxLayout),
      m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("workWindow"));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_topBar->addStretch();
    m_topBar->addWidget(m_close);
    layout->addLayout(m_topBar);
    layout->addLayout(m_body, 1);
    m_close->setObjectName(QStringLiteral("btnClose"));
    connect(m_close, &QPushButton::clicked, this, &WorkWindow::closeWindow);
}

void WorkWindow::closeWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

QPushButton *WorkWindow::makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(30);
    return b;
}

QGroupBox *WorkWindow::makeGroup(const QString &caption, QWidget *parent)
{
    auto *g = new QGroupBox(caption, parent);
    g->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return g;
}
