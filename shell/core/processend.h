#pragma once
// The end of a program's run once all its work is done (files committed, windows closed).
//
// On Windows the C++ run-time's detach from a process that had worker threads was seen to wait
// forever (in libwinpthread, while the main thread's thread-local objects were destroyed), so that
// the process never ended: a script never got its exit status, the updater stayed in memory after
// starting Quenda, and a Quenda closed after a price survey would still hold the instance guard at
// the next start. There the process ends without the libraries' detach; elsewhere `main` simply
// returns the status.
#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

inline int endProcess(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef Q_OS_WIN
    TerminateProcess(GetCurrentProcess(), UINT(status));
#endif
    return status;
}
