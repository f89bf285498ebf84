/*
 * Installs itself as an application-wide event filter and sets a wait cursor when built, then
 * undoes both in reverse order when destroyed. While it lives, the filter swallows key, shortcut,
 * mouse, wheel, touch and input-method events and refuses close events; every other event,
 * painting included, passes on.
 */
#include "lookupinputhold.h"

#include <QApplication>
#include <QEvent>

LookupInputHold::LookupInputHold()
{
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

LookupInputHold::~LookupInputHold()
{
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
}

bool LookupInputHold::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod: return true;
    case QEvent::Close:
        // The window must outlive the lookup it waits for.
        event->ignore();
        return true;
    default: return QObject::eventFilter(watched, event);
    }
}
