#pragma once

#include "startup.h"

#include <QString>
#include <functional>

// Starts the main program from the updater's folder with the hand-off token (followed by "ok"
// after the main program file was replaced). Returns whether it started.
bool startMainProgram(const QString &programFolder, const QString &token, bool replaced,
                      const Startup::Launcher &launch);

// The updater's closing step. Without the main program file: the message "<path>응용 프로그램을
// 찾을수가 없습니다." and nothing is started. Otherwise a "<main program>.temp" left by a download
// takes the main program's place, the completion message follows and the main program gets the
// token followed by "ok"; without one it gets the plain token. Returns whether a program started.
bool closingStep(const QString &programFolder, const QString &token, const Startup::Launcher &launch,
                 const std::function<void(const QString &)> &message);
