#pragma once

#include <QString>
#include <functional>

// How a scanned or typed key finds its row: the text without the control characters and blanks
// around it, compared exactly (same characters, same case) with the key cell as it stands.
class SlipSearch
{
public:
    // The text with every character of code 32 and below removed from both ends.
    static QString searchText(const QString &typed);

    // The first of the data rows 1 .. rowCount-1 whose key cell equals `text`, or -1.
    static int findRow(int rowCount, const std::function<QString(int row)> &keyCell, const QString &text);
};
