#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The rules of a start of the main program, kept free of widgets so tests can drive them.
namespace Startup {

// True when the first argument (arguments without the program name) is the token or the token
// followed by "ok". Exact and case-sensitive; further arguments are ignored.
bool isHandoffToken(const QStringList &arguments, const QString &token);

// Starts a program detached: program path, arguments, working directory. Returns whether it started.
using Launcher =
    std::function<bool(const QString &program, const QStringList &arguments, const QString &workingDirectory)>;
// With markAsUpdaterStart the started program finds the updater's mark in its environment.
Launcher detachedLauncher(bool markAsUpdaterStart = false);

// The environment variable the updater sets for the main program it starts. Such a start never
// hands off back to the updater, whatever its first argument: the two programs can never start
// each other in a circle, even when they disagree about the token.
inline constexpr char kUpdaterStartMark[] = "QUENDA_STARTED_BY_UPDATER";
// Whether this process carries the mark; removes it, so that nothing started from here inherits it.
bool takeUpdaterStartMark();

struct HandoffOutcome {
    bool launched = false;
    QString message; // shown to the operator when not empty
};

// Hands off to the updater in programFolder (which ends in a separator). When its file is missing
// the outcome carries the message "<full path>응용 프로그램을 찾을수가 없습니다.".
HandoffOutcome handOffToUpdater(const QString &programFolder, const Launcher &launch);

// Puts the updater's own newer copy ("<updater>.temp", left there by the updater) in place.
// The old file is kept when the new one cannot take its name. Returns true when it was replaced.
bool replaceUpdaterFromTemp(const QString &programFolder);

} // namespace Startup
