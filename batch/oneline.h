#pragma once
// A text from outside (the service's fields and messages, a shop's page) as part of one output
// line: every control character, line breaks and tabs included, becomes a blank, so that a line
// stays one line and nothing reaches the terminal as a command.
#include <QString>

inline QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text;
}
