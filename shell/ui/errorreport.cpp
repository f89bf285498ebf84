/*
 * Turns an exception that escapes a piece of work into a shown message instead of an end to the
 * program. notify sends each event through runReported, and a text-less exception gets the general
 * text.
 */
#include "shell/ui/errorreport.h"

#include "shell/ui/messages.h"

#include <exception>

namespace {

void report(const QString &text)
{
    showMessage(text.isEmpty() ? QStringLiteral("알 수 없는 오류가 발생했습니다.") : text);
}

} // namespace

bool runReported(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QString());
    }
    return false;
}

bool ReportingApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runReported([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
