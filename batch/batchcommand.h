#pragma once

#include "batcharguments.h"

#include <QCommandLineOption>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

// A command of quenda-batch. Each command lives in its own file and registers itself with a
// static BatchCommand::Registration, so adding one touches no list. Its option table is what a
// QCommandLineParser reads the command line by, and what its usage lists.
struct BatchCommand {
    // A positional argument as the usage explains it: {"FILE", "the workbook (.xls or .xlsx)"}.
    struct Argument {
        QString name;
        QString description;
    };

    QString name{};
    // The usage line after "quenda-batch", starting with the name: "sheet FILE". A line break
    // marks where the usage wraps; the command list joins the lines.
    QString synopsis{};
    QString summary{}; // one line for --help
    QList<QCommandLineOption> options{};
    QList<Argument> arguments{};
    QString notes{}; // after the options: what the options and arguments do together
    // Runs a command line that parsed. Returns the exit status: 0 done, 1 failed, 2 bad usage.
    std::function<int(const BatchArguments &args, QTextStream &out, QTextStream &err)> run{};
    // Commands that draw (fonts, paint devices) get a GUI application object; the others start
    // faster with a core one.
    bool gui = true;

    // "usage: quenda-batch SYNOPSIS", then every argument and option with what it does.
    QString usage() const;
    // Parses the arguments after the command name. --help prints the usage to out and gives 0; an
    // unknown option or a missing value prints the error and the usage to err and gives 2. No
    // status means the command line is the command's to run.
    std::optional<int> parse(BatchArguments &args, QTextStream &out, QTextStream &err) const;

    static const QList<BatchCommand> &all();
    static const BatchCommand *find(const QString &name);

    struct Registration {
        explicit Registration(BatchCommand command);
    };
};
