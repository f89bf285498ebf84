#pragma once

// Runs the calling thread's event loop until a condition holds or a time limit passes, so a test
// that waits for another thread never hangs.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

inline bool spinUntil(const std::function<bool()> &done, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Keeps the event loop running for a while (pages may arrive, nothing may change).
inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}
