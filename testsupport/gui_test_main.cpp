// main() for tests that need widgets: a QApplication on the offscreen platform, then GoogleTest.
#include "wine.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // On Windows the offscreen platform reads its fonts from one folder, by default one beside Qt
    // that an installation does not have: without it every glyph is drawn as a box.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !qEnvironmentVariableIsEmpty("SystemRoot"))
        qputenv("QT_QPA_FONTDIR", QDir(qEnvironmentVariable("SystemRoot")).filePath(QStringLiteral("Fonts")).toLocal8Bit());
#endif
    // The operator's own settings (last used folders) go to a test folder, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
#ifdef Q_OS_WIN
    // Under Wine, after some runs with worker threads, the C++ run-time's detach from the process
    // waits forever on a lock in libwinpthread (WaitForMultipleObjects), so that the program never
    // ends. The tests and the application are finished here: end without the libraries' detach.
    if (runsUnderWine()) {
        std::fflush(stdout);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), UINT(status));
    }
#endif
    return status;
}
