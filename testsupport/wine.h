#pragma once
// Whether the test runs under Wine (the Windows build's tests run there on the build machine), for
// what works differently there than on Windows (testsupport/hosttools.h).
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

inline bool runsUnderWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
