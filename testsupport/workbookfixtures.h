#pragma once

// Workbooks written by openpyxl and xlwt for the reader's tests, made once per test run.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include "hosttools.h"

inline QString fixture(const QString &name)
{
    static QTemporaryDir dir;
    static const bool made = [] {
        HostProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {hostPath(QStringLiteral(QUENDA_SOURCE_DIR "/testsupport/make_fixtures.py")), hostPath(dir.path())});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }();
    return made ? dir.filePath(name) : QString();
}
