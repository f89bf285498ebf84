/*
 * Checks that startMainProgram launches the main program found in the given folder, using that
 * folder as the working directory. The only argument is the token, or the token with "ok" appended
 * when replaced is true. A lambda passed as the launcher records what it receives and reports
 * success.
 */
#include "programfiles.h"
#include "restart.h"

#include <gtest/gtest.h>
#include "qtprinters.h"

namespace {

TEST(Restart, StartsTheMainProgramWithTheTokenPlainOrWithOk)
{
    const QString folder = QStringLiteral("/opt/Quenda 1.0/");
    // Both values of replaced are run, so the only expected difference between them is the
    // argument.
    for (bool replaced : {false, true}) {
        QString program, workingDirectory;
        QStringList arguments;
        EXPECT_TRUE(startMainProgram(folder, QStringLiteral("7319"), replaced,
                                     [&](const QString &p, const QStringList &a, const QString &w) {
                                         program = p;
                                         arguments = a;
                                         workingDirectory = w;
                                         return true;
                                     }));
        EXPECT_EQ(program, folder + ProgramFiles::mainProgram());
        EXPECT_EQ(arguments, QStringList{replaced ? QStringLiteral("7319ok") : QStringLiteral("7319")});
        EXPECT_EQ(workingDirectory, folder);
    }
}

} // namespace
