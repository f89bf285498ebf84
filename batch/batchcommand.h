#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>

// A command of quenda-batch. Each command lives in its own file and registers itself with a
// static BatchCommand::Registration, so adding one touches no list.
struct BatchCommand {
    QString name;
    QString usage; // "sheet FILE"
    QString summary; // one line for --help
    // Arguments after the command name. Returns the exit status: 0 done, 1 failed, 2 bad usage.
    std::function<int(const QStringList &args, QTextStream &out, QTextStream &err)> run;
    // Commands that draw (fonts, paint devices) get a GUI application object; the others start
    // faster with a core one.
    bool gui = true;

    static const QList<BatchCommand> &all();
    static const BatchCommand *find(const QString &name);

    struct Registration {
        explicit Registration(BatchCommand command);
    };
};
