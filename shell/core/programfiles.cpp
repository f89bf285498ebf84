/*
 * Gives the executable's folder ending in a slash, ready for appending a file name.
 */
#include "programfiles.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFiles::programFolder()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
