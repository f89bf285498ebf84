#pragma once

#include "shell/core/startup.h"

#include <QString>
#include <functional>

// Starts the main program from the updater's folder with the hand-off token (followed by "ok"
// after the main program file was replaced). Returns whether it started.
bool startMainProgram(const QString &programFolder, const QString &token, bool replaced,
                      const Startup::Launcher &launch);

// The message of a new main program that could not be put in place.
QString replaceFailedText(const QString &program, const QString &reason);

// The updater's closing step. Without the main program file: the message "<path>응용 프로그램을
// 찾을수가 없습니다." and nothing is started. Otherwise a file "<main program>.temp" left by a
// download takes the main program's place, the completion message follows and the main program gets
// the token followed by "ok". When it cannot take the place, the message says why, the ".temp" file
// stays for the next run and the old main program gets the plain token, as it does when there is
// no new copy. Returns whether a program started.
bool closingStep(const QString &programFolder, const QString &token, const Startup::Launcher &launch,
                 const std::function<void(const QString &)> &message);
