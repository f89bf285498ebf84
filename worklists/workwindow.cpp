#include "workwindow.h"

#include "worklistgrid.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {

// The scan box's own rules: Return and Enter scan its text; and whenever it gets the keyboard back,
// by whatever path (a click on a control of the window, the work area passing the focus round,
// a closed drop-down or dialog), what it still holds is selected, so that the next scan replaces
// it instead of being added to it.
class ScanBoxFilter : public QObject
{
public:
    ScanBoxFilter(QLineEdit *box, std::function<void(int)> pressed)
        : QObject(box), m_box(box), m_pressed(std::move(pressed))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the box's own handling, which keeps a selection for every reason; a click that
        // gave it the focus then places the cursor where it fell.
        if (event->type() == QEvent::FocusIn)
            m_box->selectAll();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_pressed(key);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_box;
    std::function<void(int)> m_pressed;
};

// Typing keys that reach a list while no cell is being edited: a scanner's, since the operator
// edits by double-click or F2. They go on to the scan box.
class StrayKeyFilter : public QObject
{
public:
    StrayKeyFilter(QAbstractItemView *view, std::function<void(QKeyEvent *)> forward)
        : QObject(view), m_view(view), m_forward(std::move(forward))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While a cell is edited its editor has the keyboard, and keys it leaves come here too.
        if (event->type() == QEvent::KeyPress && m_view->hasFocus()) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (typed) {
                m_forward(key);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView *m_view;
    std::function<void(QKeyEvent *)> m_forward;
};

} // namespace

WorkWindow::WorkWindow(const QString &caption, QWidget *parent)
    : QWidget(parent), m_close(new QPushButton(QStringLiteral("창닫기"), this)), m_topBar(new QHBoxLayout),
      m_body(new QVBoxLayout), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("workWindow"));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_topBar->addStretch();
    m_topBar->addWidget(m_close);
    layout->addLayout(m_topBar);
    layout->addWidget(m_status);
    layout->addLayout(m_body, 1);
    m_close->setObjectName(QStringLiteral("btnClose"));
    connect(m_close, &QPushButton::clicked, this, &WorkWindow::closeWindow);

    // Dark red on pale yellow, its own colours whatever the theme, so that it stands out.
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setStyleSheet(QStringLiteral("QLabel#statusLine { color: #a00000; background: #fff4c2; "
                                           "border: 1px solid #d9a400; padding: 3px 6px; font-weight: bold; }"));
    m_status->setTextInteractionFlags(Qt::NoTextInteraction);
    m_status->setFocusPolicy(Qt::NoFocus);
    // Its place is kept while it has nothing to say: the list below does not jump when it comes
    // and goes. One line high, as a line of text shows it.
    m_status->setText(QStringLiteral("가"));
    m_status->ensurePolished();
    m_status->setFixedHeight(m_status->sizeHint().height());
    m_status->setText(QString());
    QSizePolicy keepPlace = m_status->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_status->setSizePolicy(keepPlace);
    m_status->hide();
}

bool WorkWindow::event(QEvent *event)
{
    // In the main window's work area: brought forward (by the toolbar or a click), a scanning
    // window gives its scan box the keyboard once the frame has placed the focus as it does.
    if (event->type() == QEvent::ParentChange) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            connect(frame, &QMdiSubWindow::windowStateChanged, this,
                    [this, frame](Qt::WindowStates before, Qt::WindowStates now) {
                        if (!(now & Qt::WindowActive) || (before & Qt::WindowActive))
                            return;
                        // Only while it is still the active one: a focus given to a window in the
                        // background would bring that window forward.
                        QMetaObject::invokeMethod(
                            this,
                            [this, frame] {
                                if (frame->windowState() & Qt::WindowActive)
                                    readyForScan();
                            },
                            Qt::QueuedConnection);
                    });
        }
    }
    return QWidget::event(event);
}

void WorkWindow::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void WorkWindow::closeWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void WorkWindow::readyForScan()
{
    if (!m_scanBox)
        return;
    m_scanBox->setFocus();
    m_scanBox->selectAll();
}

void WorkWindow::showStatus(const QString &text, bool beep)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
    if (!text.isEmpty() && beep)
        QApplication::beep();
}

SheetExport::Tell WorkWindow::statusTeller()
{
    return [this](const QString &text, bool failure) { showStatus(text, failure); };
}

void WorkWindow::setScanBox(QLineEdit *box, std::function<void(int key)> pressed)
{
    m_scanBox = box;
    new ScanBoxFilter(box, [this, pressed = std::move(pressed)](int key) {
        showStatus(QString());
        reportOnStatusLine([&] { pressed(key); });
        readyForScan();
    });
}

void WorkWindow::reportOnStatusLine(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        showStatus(text.isEmpty() ? QStringLiteral("알 수 없는 오류가 발생했습니다.") : text);
    } catch (...) {
        showStatus(QStringLiteral("알 수 없는 오류가 발생했습니다."));
    }
}

void WorkWindow::keepFocusOff(const QList<QWidget *> &controls)
{
    for (QWidget *w : controls)
        w->setFocusPolicy(Qt::NoFocus);
}

void WorkWindow::makeScanSafe(WorkListGrid *grid)
{
    QTableView *view = grid->view();
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    new StrayKeyFilter(view, [this](QKeyEvent *key) {
        if (!m_scanBox)
            return;
        readyForScan();
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(m_scanBox, &copy);
    });
    // After the view has put its editor away (it is connected first): unless Tab moved on to the
    // next cell's editor, the keyboard goes back to the scan box.
    connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem)
                    readyForScan();
            });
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
