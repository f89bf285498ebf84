#pragma once

#include "startup.h"

#include <QString>

// The updater's closing step: start the main program from the updater's folder with the hand-off
// token (followed by "ok" after files were replaced). Returns whether it started.
bool startMainProgram(const QString &programFolder, const QString &token, bool replaced, const Startup::Launcher &launch);
