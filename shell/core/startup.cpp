#include "startup.h"

#include "programfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace Startup {

bool isHandoffToken(const QStringList &arguments, const QString &token)
{
    if (arguments.isEmpty() || token.isEmpty())
        return false;
    const QString &first = arguments.first();
    return first == token || first == token + QStringLiteral("ok");
}

bool takeUpdaterStartMark()
{
    const bool marked = qEnvironmentVariable(kUpdaterStartMark) == QLatin1String("1");
    qunsetenv(kUpdaterStartMark);
    return marked;
}

Launcher detachedLauncher(bool markAsUpdaterStart)
{
    return [markAsUpdaterStart](const QString &program, const QStringList &arguments, const QString &workingDirectory) {
        // The started program outlives us: it must not write into our standard channels, which
        // may be pipes that close when we end (it would die of SIGPIPE on its first warning).
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingDirectory);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (markAsUpdaterStart)
            environment.insert(QString::fromLatin1(kUpdaterStartMark), QStringLiteral("1"));
        else
            environment.remove(QString::fromLatin1(kUpdaterStartMark));
        process.setProcessEnvironment(environment);
        return process.startDetached();
    };
}

HandoffOutcome handOffToUpdater(const QString &programFolder, const Launcher &launch)
{
    const QString path = programFolder + ProgramFiles::updaterProgram();
    HandoffOutcome outcome;
    if (!QFileInfo(path).isFile()) {
        outcome.message = path + QStringLiteral("응용 프로그램을 찾을수가 없습니다.");
        return outcome;
    }
    // The result of the start is not examined: the process ends either way.
    launch(path, {}, programFolder);
    outcome.launched = true;
    return outcome;
}

bool replaceUpdaterFromTemp(const QString &programFolder)
{
    const QString target = programFolder + ProgramFiles::updaterProgram();
    const QString fresh = target + QStringLiteral(".temp");
    if (!QFileInfo(fresh).isFile())
        return false;
    // The new program is made executable while it still waits beside the old one: a failure
    // leaves the working updater in place.
    QFile freshFile(fresh);
    if (!freshFile.setPermissions(freshFile.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return false;
    // Move the old file aside first, so that a failed rename can put it back.
    const QString old = target + QStringLiteral(".old");
    QFile::remove(old);
    const bool hadOld = QFileInfo::exists(target);
    if (hadOld && !QFile::rename(target, old))
        return false;
    if (!QFile::rename(fresh, target)) {
        if (hadOld)
            QFile::rename(old, target);
        return false;
    }
    QFile::remove(old);
    return true;
}

} // namespace Startup
