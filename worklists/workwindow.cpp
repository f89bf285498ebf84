#include "workwindow.h"

#include "shell/core/errorreport.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class EnterKeyFilter : public QObject
{
public:
    EnterKeyFilter(QLineEdit *box, std::function<void(int)> pressed) : QObject(box), m_pressed(std::move(pressed))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                runReported([this, key] { m_pressed(key); });
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> m_pressed;
};

} // namespace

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

void WorkWindow::onEnter(QLineEdit *box, std::function<void(int key)> pressed)
{
    new EnterKeyFilter(box, std::move(pressed));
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
