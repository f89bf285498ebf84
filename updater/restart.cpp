#include "restart.h"

#include "programfiles.h"

bool startMainProgram(const QString &programFolder, const QString &token, bool replaced, const Startup::Launcher &launch)
{
    const QString program = programFolder + ProgramFiles::mainProgram();
    return launch(program, {replaced ? token + QStringLiteral("ok") : token}, programFolder);
}
