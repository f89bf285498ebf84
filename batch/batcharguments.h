#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <utility>

// The command line of one quenda-batch command, read by the command's option table, and the
// command's usage for the messages about bad usage.
class BatchArguments
{
public:
    // The arguments after the command name.
    explicit BatchArguments(QStringList arguments) : m_arguments(std::move(arguments)) { }
    BatchArguments(const BatchArguments &) = delete;
    BatchArguments &operator=(const BatchArguments &) = delete;

    // Option names without their dashes, as in the table: isSet("utf8"), value("pdf").
    bool isSet(const QString &option) const { return m_parser.isSet(option); }
    // The last value an option was given; a repeated option's earlier values are in values().
    QString value(const QString &option) const { return m_parser.value(option); }
    QStringList values(const QString &option) const { return m_parser.values(option); }
    QStringList positional() const { return m_parser.positionalArguments(); }
    const QString &usage() const { return m_usage; }

private:
    friend struct BatchCommand;
    QStringList m_arguments;
    QCommandLineParser m_parser;
    QString m_usage;
};
