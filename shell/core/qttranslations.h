#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Qt's own texts — the file, print and message dialogs, their buttons and questions — in the
// program's language, Korean. Debian ships the catalogues in Qt's translations folder
// (qt6-translations-l10n); an installation may also carry them in "translations" beside the program.
namespace QtTranslations {

// Loads "qtbase_<language>.qm" and installs it on the application, which owns it from then on.
// Returns the installed translator, or null when no catalogue was found (Qt then speaks English).
QTranslator *install(QCoreApplication *app, const QString &language = QStringLiteral("ko"));

// The folders searched, first match wins.
QStringList searchFolders();

} // namespace QtTranslations
