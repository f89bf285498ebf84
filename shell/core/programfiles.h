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

// The folder of the running executable, with its trailing separator.
QString programFolder();

} // namespace ProgramFiles
