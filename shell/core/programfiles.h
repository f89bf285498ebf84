#pragma once

#include <QString>

// File names of the installation's programs, with the platform's executable suffix.
namespace ProgramFiles {

#ifdef Q_OS_WIN
inline const QString kExeSuffix = QStringLiteral(".exe");
#else
inline const QString kExeSuffix;
#endif

inline QString mainProgram() { return QStringLiteral("Quenda") + kExeSuffix; }
inline QString updaterProgram() { return QStringLiteral("Quenda_autoUpdate") + kExeSuffix; }

// The application title both programs carry (task bar, message boxes). Not Qt's display name,
// which Qt would append to every window title, so the main window would show it twice.
inline QString applicationTitle() { return QStringLiteral("Quenda 1.0"); }

// The folder of the running executable, with its trailing separator.
QString programFolder();

} // namespace ProgramFiles
