#pragma once

#include <QApplication>
#include <functional>

// The application object of both programs. An exception that escapes an event handler is caught
// here and shown as a message box with its text; the program goes on (the general error report).
class ReportingApplication : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs a piece of work the way an event handler runs: an escaping exception is reported, not fatal.
// Returns false when it was reported.
bool runReported(const std::function<void()> &work);
