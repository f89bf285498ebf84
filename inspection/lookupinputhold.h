#pragma once

#include <QObject>

// While it lives, the program ignores the operator's keys, clicks and close requests and shows a
// wait cursor; painting goes on. A window holds one while it waits for the book lookup, so a
// second scan or a click cannot start anything before the first scan has ended.
class LookupInputHold : public QObject
{
    Q_OBJECT
public:
    LookupInputHold();
    ~LookupInputHold() override;
    LookupInputHold(const LookupInputHold &) = delete;
    LookupInputHold &operator=(const LookupInputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
