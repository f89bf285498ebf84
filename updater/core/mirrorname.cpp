#include "updater/core/mirrorname.h"

bool MirrorName::isSafe(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // Control characters (a CR, a NUL) make no name on Windows and break lines where names are shown.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    // "C:name" names a drive on Windows; a colon after a letter is refused everywhere.
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter())
        return false;
    return true;
}
