/*
 * Looks for Qt's own catalogue for a language in Qt's translations folder, then in "translations"
 * beside the executable, and installs the first one that loads.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslations {

QStringList searchFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

QTranslator *install(QCoreApplication *app, const QString &language)
{
    auto *translator = new QTranslator(app);
    const QString name = QStringLiteral("qtbase_") + language;
    for (const QString &folder : searchFolders()) {
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
            return translator;
        }
    }
    // No folder held the catalogue, so the translator is deleted rather than left parented to the
    // application unused.
    delete translator;
    return nullptr;
}

} // namespace QtTranslations
