/*
 * Trims typed search text and finds the first grid row whose key cell equals it exactly.
 */
#include "slips/core/slipsearch.h"

namespace {

// Every code unit up to U+0020, the control characters and space, counts as blank.
bool isBlank(QChar c) { return c.unicode() <= 32; }

} // namespace

QString SlipSearch::searchText(const QString &typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && isBlank(typed[begin]))
        ++begin;
    while (end > begin && isBlank(typed[end - 1]))
        --end;
    return typed.mid(begin, end - begin);
}

int SlipSearch::findRow(int rowCount, const std::function<QString(int)> &keyCell, const QString &text)
{
    // Row 0 holds the titles, so the search starts at 1; -1 means no row matches.
    for (int row = 1; row < rowCount; ++row)
        if (keyCell(row) == text)
            return row;
    return -1;
}
