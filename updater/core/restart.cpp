#include "updater/core/restart.h"

#include "shell/core/programfiles.h"
#include "shell/core/filesave/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Puts the new file in the old one's place, ready to start. Where the system can rename over a
// file (and over a running program) it does so in one step, so the old file stays until the new
// one has its name. False with the reason when anything failed; the new copy then keeps its name.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = QStringLiteral("error %1").arg(GetLastError());
        return false;
    }
#else
    // Execute permission before the rename, so that a failure leaves both files as they were. The
    // download gave it; a copy put there by other means may lack it.
    QFile fresh(from);
    QFile::Permissions wanted = fresh.permissions() | QFile::ExeOwner | QFile::ExeUser;
    if (wanted & QFile::ReadGroup)
        wanted |= QFile::ExeGroup;
    if (wanted & QFile::ReadOther)
        wanted |= QFile::ExeOther;
    if (wanted != fresh.permissions() && !fresh.setPermissions(wanted)) {
        *error = fresh.errorString();
        return false;
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = DurableFile::reasonFor(errno);
        return false;
    }
#endif
    return true;
}

} // namespace

QString replaceFailedText(const QString &program, const QString &reason)
{
    return QStringLiteral("업데이트 실패-새 프로그램으로 바꾸지 못했습니다.!!!\r\n%1: %2\r\n"
                          "받은 파일은 다음 업데이트 때 다시 설치합니다.")
        .arg(QDir::toNativeSeparators(program), reason);
}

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
    // Only a file the download wrote is a new copy: a folder by that name is not.
    const QString temp = program + QStringLiteral(".temp");
    if (!QFileInfo(temp).isFile())
        return startMainProgram(programFolder, token, false, launch);
    QString reason;
    if (!replaceFile(temp, program, &reason)) {
        message(replaceFailedText(program, reason));
        return startMainProgram(programFolder, token, false, launch);
    }
    message(QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!"));
    return startMainProgram(programFolder, token, true, launch);
}
