#pragma once
// The environment of a program a test copies alone into a folder of its own. On Windows the copy
// finds neither its DLLs nor Qt's plugins (the platform, the SQL drivers) there: they stay in the
// build's folder. And a Windows program without a console sends its warnings to the debugger, not
// to standard error, where the tests read them.
#include <QDir>
#include <QProcessEnvironment>
#include <QString>

inline void findBuildFilesFromCopies(QProcessEnvironment &env)
{
#ifdef Q_OS_WIN
    const QString dist = QStringLiteral(QUENDA_DIST_DIR);
    env.insert(QStringLiteral("PATH"), QDir::toNativeSeparators(dist) + u';' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), dist);
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
#else
    Q_UNUSED(env);
#endif
}
