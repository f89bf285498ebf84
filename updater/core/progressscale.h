#pragma once

#include <QtGlobal>
#include <limits>

// A progress bar counts in int; byte counts beyond that are shown in units of this many bytes.
inline qint64 progressUnit(qint64 maximum)
{
    constexpr qint64 limit = std::numeric_limits<int>::max();
    return maximum > limit ? maximum / limit + 1 : 1;
}
