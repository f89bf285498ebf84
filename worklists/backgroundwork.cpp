/*
 * Runs the work on a QThread while a local event loop keeps the GUI thread processing events other
 * than user input. A single-shot timer shows the busy caption only if it fires before the work
 * ends.
 */
#include "backgroundwork.h"

#include "busypanel.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace {
constexpr int kMomentMs = 150; // shorter work shows no panel, so nothing flickers
}

void runInBackground(BusyPanel *busyPanel, const QString &caption, const std::function<void()> &work)
{
    const QPointer<BusyPanel> panel(busyPanel); // the window may go while the work runs
    std::exception_ptr failure;
    QEventLoop loop;
    // Exceptions are caught on the worker and stored, since one leaving the thread function could
    // not reach this caller.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // Queued, so quit runs on the GUI thread inside the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    // Caption and visibility are taken before the timer can change them, so they can be restored
    // afterwards.
    const QString oldCaption = panel ? panel->caption() : QString();
    const bool wasVisible = panel && panel->isVisible();
    bool shown = false;
    QTimer moment;
    moment.setSingleShot(true);
    QObject::connect(&moment, &QTimer::timeout, [&] {
        if (!panel)
            return;
        shown = true;
        panel->showCaption(caption);
    });
    moment.start(kMomentMs);
    worker->start();
    // Work that has already finished skips the loop.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waiting ensures the thread has ended before the unique_ptr deletes it.
    worker->wait();
    // Stopping the timer keeps the panel from appearing after the work is done.
    moment.stop();
    // Restored only when the caption was shown and the panel still exists.
    if (shown && panel) {
        panel->setCaption(oldCaption);
        panel->setVisible(wasVisible);
    }
    if (failure)
        std::rethrow_exception(failure);
}
