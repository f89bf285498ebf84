#include "restart.h"

#include "programfiles.h"

#include <QFile>
#include <cstdio>

namespace {

// Puts the new file in the old one's place. Where the system can rename over a file (and over a
// running program) it does so in one step, so the old file stays until the new one has its name.
void replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    QFile::remove(to);
    QFile::rename(from, to);
#else
    std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
#endif
}

} // namespace

bool startMainProgram(const QString &programFolder, const QString &token, bool replaced,
                      const Startup::Launcher &launch)
{
    const QString program = programFolder + ProgramFiles::mainProgram();
    return launch(program, {replaced ? token + QStringLiteral("ok") : token}, programFolder);
}

bool closingStep(const QString &programFolder, const QString &token, const Startup::Launcher &launch,
                 const std::function<void(const QString &)> &message)
{
    const QString program = programFolder + ProgramFiles::mainProgram();
    if (!QFile::exists(program)) {
        message(program + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
        return false;
    }
    const QString temp = program + QStringLiteral(".temp");
    if (QFile::exists(temp)) {
        replaceFile(temp, program);
        message(QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!"));
        return startMainProgram(programFolder, token, true, launch);
    }
    return startMainProgram(programFolder, token, false, launch);
}
