// quenda-batch runs where no desktop is installed: the program the build made loads no widget
// library, whatever the libraries it links say of themselves.
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

TEST(BatchLinks, TheProgramLoadsNoWidgetLibrary)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "ldd is how this is seen; it exists on Linux";
#else
    const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
    if (ldd.isEmpty())
        GTEST_SKIP() << "no ldd on this machine";
    QProcess process;
    process.start(ldd, {QStringLiteral(QUENDA_DIST_DIR "/quenda-batch")});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString libraries = QString::fromLocal8Bit(process.readAllStandardOutput());
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Core"))) << libraries.toStdString();
    for (const char *widgetLibrary : {"libQt6Widgets", "libQt6PrintSupport"})
        EXPECT_FALSE(libraries.contains(QLatin1String(widgetLibrary))) << libraries.toStdString();
#endif
}
