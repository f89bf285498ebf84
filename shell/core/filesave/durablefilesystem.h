#pragma once

// The system's side of DurableFile. Both systems hold the temporary file as a C run-time file
// descriptor, so that writing, flushing, the size on disk and reading back are one code for both;
// only how the file is made, its permissions set and its name put in the target's place differ.

#include "shell/core/filesave/durablefile.h"

#include <QByteArray>
#include <QString>

struct DurableFile::Platform {
    int fd = -1;
#ifdef Q_OS_WIN
    QString temporary; // the temporary file's path, empty once it is the target
#else
    int dir = -1; // the target's folder
    QByteArray targetName;
    QByteArray temporary; // the temporary file's name in the folder, empty while it has none
    bool replacing = false;
#endif
    ~Platform();
};

namespace durablefile {

// Each returns -1 with errno set on failure.
qint64 writeSome(int fd, const char *data, qint64 size);
int syncToDisk(int fd);
qint64 sizeOf(int fd);
qint64 readAt(int fd, char *buffer, qint64 size, qint64 offset);
int closeFile(int fd);

// Whether the process `pid` of this machine may still be running.
bool processMayRun(qint64 pid);

} // namespace durablefile
