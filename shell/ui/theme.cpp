/*
 * Loads named style sheets from the compiled-in theme resource and applies one application-wide on
 * top of the Fusion style.
 */
#include "shell/ui/theme.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

static void initThemeResources() { Q_INIT_RESOURCE(theme); }

QString Theme::styleSheet(const QString &name)
{
    // The resource is registered before each lookup so the ":/styles" path can be found.
    initThemeResources();
    QFile file(QStringLiteral(":/styles/%1.qss").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool Theme::apply(const QString &name)
{
    const QString sheet = styleSheet(name);
    // An unknown name leaves the current style and sheet untouched.
    if (sheet.isEmpty())
        return false;
    // Fusion is set only when the factory can create it.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    qApp->setStyleSheet(sheet);
    return true;
}
