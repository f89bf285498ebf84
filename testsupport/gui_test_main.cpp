// main() for tests that need widgets: a QApplication on the offscreen platform, then GoogleTest.
#include "shell/core/processend.h"
#include "wine.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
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
    // Under Wine the programs' own way to end (see processend.h); on Windows itself the tests also
    // see whether a plain end still comes.
    return runsUnderWine() ? endProcess(status) : status;
}
