#pragma once
// Runs the built quenda-batch as a script would and keeps what it said.
#include <QProcess>
#include <QString>
#include <QStringList>

struct BatchRun {
    int status = -1;
    QString out;
    QString err;
};

inline BatchRun runQuendaBatch(const QStringList &arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), arguments);
    if (!process.waitForFinished(timeoutMs))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
