#pragma once

#include <QString>

// The visual styles carried inside the programs, applied to every window of the application.
namespace Theme {

inline const QString kLavenderClassico = QStringLiteral("LavenderClassico");
inline const QString kTurquoiseGray = QStringLiteral("TurquoiseGray");

// The style sheet text of a named style; empty for an unknown name.
QString styleSheet(const QString &name);
// Applies the style to the whole application. Returns false for an unknown name.
bool apply(const QString &name);

} // namespace Theme
