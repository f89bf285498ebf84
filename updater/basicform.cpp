/*
 * Builds the updater's progress window and drives one UpdateRun from it. The first FormActivate,
 * reached by a queued call after showing or by an activation change, creates the run, wires its
 * signals to the labels and bars, and starts it on a thread of its own. Progress signals rescale
 * the two bars through progressUnit, and messages from the run are shown by a queued call while
 * the run's thread waits. When the thread finishes the window closes; closeEvent either cancels a
 * run that is still going or calls FormClose, whose closing step happens once.
 */
#include "updater/basicform.h"

#include "shell/ui/messages.h"
#include "updater/core/restart.h"
#include "updater/core/progressscale.h"
#include "updater/core/updaterun.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

QString ofTotal(qint64 done, qint64 total) { return QStringLiteral("%1 / %2").arg(done).arg(total); }

// Scales value and maximum by one unit so both fit an int. For a maximum of 5,000,000,000 the unit
// is 3 and the range is 0..1,666,666,666. A value outside 0..maximum is clamped first.
void setBar(QProgressBar *bar, qint64 value, qint64 maximum)
{
    const qint64 unit = progressUnit(maximum);
    bar->setRange(0, static_cast<int>(maximum / unit));
    bar->setValue(static_cast<int>(qBound<qint64>(0, value, maximum) / unit));
}

} // namespace

TBasicFrm::TBasicFrm(UpdateConfig config, QString token, Startup::Launcher launch, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_token(std::move(token)), m_launch(std::move(launch)),
      edWorkLB(new QLineEdit(this)), TotalSize(new QLabel(this)), ProgressBar1(new QProgressBar(this)),
      Nowwork(new QLabel(this)), ProgressBar2(new QProgressBar(this)), DownSize(new QLabel(this))
{
    setObjectName(QStringLiteral("BasicFrm"));
    setWindowTitle(QStringLiteral("Quenda 자동업데이트..."));
    setFixedSize(375, 172);
    edWorkLB->setObjectName(QStringLiteral("edWorkLB"));
    TotalSize->setObjectName(QStringLiteral("TotalSize"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Nowwork->setObjectName(QStringLiteral("Nowwork"));
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    DownSize->setObjectName(QStringLiteral("DownSize"));
    edWorkLB->setReadOnly(true);
    edWorkLB->setFocusPolicy(Qt::NoFocus);
    TotalSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DownSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Nowwork->setMinimumWidth(1);
    // With an Ignored horizontal policy, a long remote path does not widen the column.
    Nowwork->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ProgressBar1->setTextVisible(false);
    ProgressBar2->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar2->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    ProgressBar1->setStyleSheet(QStringLiteral(
        "QProgressBar{background:white;border:1px solid #7a8a8a;} QProgressBar::chunk{background:#1f4fd1;}"));
    ProgressBar2->setStyleSheet(QStringLiteral(
        "QProgressBar{background:white;border:1px solid #7a8a8a;} QProgressBar::chunk{background:#d12a1f;}"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 10);
    grid->setVerticalSpacing(4);
    grid->addWidget(new QLabel(QStringLiteral("작업 : "), this), 0, 0);
    grid->addWidget(edWorkLB, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("전체"), this), 1, 0);
    grid->addWidget(TotalSize, 1, 1, 1, 2);
    grid->addWidget(ProgressBar1, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("현재 : "), this), 3, 0);
    grid->addWidget(Nowwork, 3, 1);
    grid->addWidget(DownSize, 3, 2);
    grid->addWidget(ProgressBar2, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // Centers the window on the available area of its screen; without a screen the position is
    // left as it is.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TBasicFrm::~TBasicFrm()
{
    // Waits for the thread because the run is a child of this window and is destroyed after this
    // body.
    if (m_thread) {
        // Only reached while a run goes on when the application ends under it.
        if (m_run)
            m_run->cancel();
        m_thread->wait();
    }
}

bool TBasicFrm::isRunning() const { return m_thread && !m_thread->isFinished(); }

void TBasicFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Platforms without window activation (offscreen) still get their run.
    QTimer::singleShot(0, this, &TBasicFrm::FormActivate);
}

void TBasicFrm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Every activation reaches FormActivate; bWork lets only the first one start a run.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TBasicFrm::FormActivate()
{
    // m_closed keeps a run from starting once the closing step has happened.
    if (bWork || m_closed)
        return;
    bWork = true;
    m_run = new UpdateRun(
        m_config, [this](const QString &text) { showFromRun(text); }, this);
    connect(m_run, &UpdateRun::workChanged, edWorkLB, &QLineEdit::setText);
    connect(m_run, &UpdateRun::nowWorkChanged, Nowwork, &QLabel::setText);
    connect(m_run, &UpdateRun::FTPConnected, this, &TBasicFrm::FTPConnected);
    connect(m_run, &UpdateRun::downloadStarted, this, &TBasicFrm::downloadStarted);
    connect(m_run, &UpdateRun::fileStarted, this, &TBasicFrm::fileStarted);
    connect(m_run, &UpdateRun::FTPWork, this, &TBasicFrm::FTPWork);
    connect(m_run, &UpdateRun::FTPWorkEnd, this, &TBasicFrm::FTPWorkEnd);
    // Copied to a local so the thread's lambda holds the run, not the window.
    UpdateRun *run = m_run;
    m_thread = QThread::create([run] {
        run->openDatabase();
        run->run();
        run->closeDatabase();
    });
    // finished is emitted on the worker thread and delivered queued to this window's thread.
    connect(m_thread, &QThread::finished, this, &TBasicFrm::runFinished);
    m_thread->start();
}

void TBasicFrm::showFromRun(const QString &text)
{
    // Called on the run's thread: the run waits until the message has been seen, or until it is
    // told to stop (the window going away must not wait for a run that waits for the window).
    auto seen = std::make_shared<QSemaphore>();
    // Queued so the message box opens on the GUI thread. The shared semaphore outlives this call
    // if the run stops waiting.
    QMetaObject::invokeMethod(
        this,
        [this, text, seen] {
            showMessage(text, this);
            seen->release();
        },
        Qt::QueuedConnection);
    // Polls every 100 ms so a cancel can end the wait; the message may still appear after the run
    // has gone on.
    while (!seen->tryAcquire(1, 100))
        if (m_run->isCancelled())
            return;
}

void TBasicFrm::FTPConnected() { edWorkLB->setText(QStringLiteral("서버에 접속되었습니다..")); }

void TBasicFrm::downloadStarted(qint64 totalSize)
{
    m_totalSize = totalSize;
    setBar(ProgressBar1, 0, totalSize);
    TotalSize->setText(ofTotal(0, totalSize));
}

void TBasicFrm::fileStarted(const QString &remotePath, qint64 size)
{
    m_fileSize = size;
    Nowwork->setText(remotePath);
    DownSize->setText(ofTotal(0, size));
    setBar(ProgressBar2, 0, size);
}

// The overall value is totalDone plus fileDone: 3000 and 500 show "3500 / m_totalSize".
void TBasicFrm::FTPWork(qint64 totalDone, qint64 fileDone)
{
    setBar(ProgressBar1, totalDone + fileDone, m_totalSize);
    setBar(ProgressBar2, fileDone, m_fileSize);
    TotalSize->setText(ofTotal(totalDone + fileDone, m_totalSize));
    DownSize->setText(ofTotal(fileDone, m_fileSize));
}

// Shows the current file as complete, whatever the last FTPWork reported.
void TBasicFrm::FTPWorkEnd()
{
    DownSize->setText(ofTotal(m_fileSize, m_fileSize));
    setBar(ProgressBar2, m_fileSize, m_fileSize);
}

void TBasicFrm::runFinished()
{
    // deleteLater because this slot runs from the thread's own finished signal. Clearing m_thread
    // makes isRunning false, so the close below is accepted.
    m_thread->deleteLater();
    m_thread = nullptr;
    close();
}

void TBasicFrm::closeEvent(QCloseEvent *event)
{
    if (isRunning()) {
        // Closed by hand during the run: the run stops at its next step and then closes the window.
        m_run->cancel();
        // Ignored, the window stays open; runFinished closes it again once the thread ends.
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TBasicFrm::FormClose()
{
    // closeEvent can come more than once; this flag keeps closingStep, which starts the main
    // program, to one call.
    if (m_closed)
        return;
    m_closed = true;
    closingStep(m_config.folder, m_token, m_launch, [this](const QString &text) { showMessage(text, this); });
    emit closed();
}
