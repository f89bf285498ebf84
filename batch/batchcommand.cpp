/*
 * Commands register themselves into one function-local static list, kept sorted by name, which
 * all() and find() read. usage() builds a command's help text from its synopsis, arguments, option
 * table and the shared help option. parse() stores that text in the BatchArguments, loads the
 * command's options into its QCommandLineParser, and decides whether the run stops at help or at
 * bad usage. parse() has to come before any BatchArguments accessor is used, because isSet(),
 * value() and positional() read the parser it fills, and usage() reads the text it stores.
 */
#include "batchcommand.h"

#include <algorithm>

namespace {

QList<BatchCommand> &registry()
{
    // A function-local static is built on first use, so Registration objects constructed during
    // static initialization in other translation units find the list already there, whatever order
    // those units initialize in.
    static QList<BatchCommand> commands;
    return commands;
}

// Every command takes it; the usage lists it last.
const QCommandLineOption &helpOption()
{
    // One shared object is used, so isSet(helpOption()) in parse() asks about the same option that
    // was added to the parser.
    static const QCommandLineOption option(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("this usage"));
    return option;
}

// "--rows 1,3-5", "-h, --help".
QString optionLabel(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString label = names.join(QStringLiteral(", "));
    // Flags have no value name and show only their names; "rows" with value name "1,3-5" gives
    // "--rows 1,3-5".
    if (!option.valueName().isEmpty())
        label += u' ' + option.valueName();
    return label;
}

// Qt names an unknown option without its dashes; the message names it as it was typed.
QString parseError(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    QStringList typed;
    for (const QString &name : unknown) {
        // A one-letter name was typed with one dash unless the arguments hold it with two.
        const QString twoDashes = QStringLiteral("--") + name;
        // If Qt reports "x" and the arguments hold "--x" or "--x=1", the message shows '--x';
        // otherwise it shows '-x'.
        const bool asLong = name.size() > 1 || arguments.contains(twoDashes) ||
            std::any_of(arguments.begin(), arguments.end(),
                        [&](const QString &a) { return a.startsWith(twoDashes + u'='); });
        typed << u'\'' + (asLong ? twoDashes : u'-' + name) + u'\'';
    }
    // "Unknown option '--foo'." for one name, "Unknown options: '-q', '--bar'." for more.
    return (typed.size() == 1 ? QStringLiteral("Unknown option ") : QStringLiteral("Unknown options: ")) +
        typed.join(QStringLiteral(", ")) + u'.';
}

} // namespace

BatchCommand::Registration::Registration(BatchCommand command)
{
    auto &list = registry();
    // Inserting at lower_bound keeps the list sorted by name whatever order registrations run in.
    // A duplicate name goes before the existing entry, so find() returns the one registered later.
    const auto at = std::lower_bound(list.begin(), list.end(), command.name,
                                     [](const BatchCommand &c, const QString &name) { return c.name < name; });
    list.insert(at, std::move(command));
}

const QList<BatchCommand> &BatchCommand::all() { return registry(); }

const BatchCommand *BatchCommand::find(const QString &name)
{
    // This is a linear scan that returns null when no command has the name.
    for (const BatchCommand &c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

QString BatchCommand::usage() const
{
    const QString lead = QStringLiteral("usage: quenda-batch ");
    // split() returns at least one element, so first() exists even for a synopsis with no line
    // break.
    const QStringList lines = synopsis.split(u'\n');
    QString text = lead + lines.first() + u'\n';
    // Further lines of the synopsis start under the command's first argument.
    const QString indent(lead.size() + name.size() + 1, u' ');
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += indent + lines[i] + u'\n';

    struct Entry {
        QString label;
        QString description;
    };
    QList<Entry> entries;
    for (const Argument &argument : arguments)
        entries.append({argument.name, argument.description});
    for (const QCommandLineOption &option : options)
        entries.append({optionLabel(option), option.description()});
    // Help always comes after the command's own arguments and options.
    entries.append({optionLabel(helpOption()), helpOption().description()});
    qsizetype width = 0;
    for (const Entry &entry : entries)
        width = std::max(width, entry.label.size());
    text += u'\n';
    // A description's further lines stay in its column.
    const QString column(width + 4, u' ');
    for (const Entry &entry : entries) {
        const QStringList description = entry.description.split(u'\n');
        text += QStringLiteral("  ") + entry.label.leftJustified(width) + QStringLiteral("  ") + description.first() +
            u'\n';
        for (qsizetype i = 1; i < description.size(); ++i)
            text += column + description[i] + u'\n';
    }
    if (!notes.isEmpty())
        text += u'\n' + notes + u'\n';
    return text;
}

std::optional<int> BatchCommand::parse(BatchArguments &args, QTextStream &out, QTextStream &err) const
{
    args.m_usage = usage();
    QCommandLineParser &parser = args.m_parser;
    parser.addOptions(options);
    parser.addOption(helpOption());
    // parse() rather than process(): the exit statuses and where the usage goes are the tool's.
    if (!parser.parse(QStringList{QStringLiteral("quenda-batch ") + name} + args.m_arguments)) {
        err << "quenda-batch " << name << ": " << parseError(parser, args.m_arguments) << '\n' << args.m_usage;
        return 2;
    }
    if (parser.isSet(helpOption())) {
        out << args.m_usage;
        return 0;
    }
    // No status means the caller goes on to call run.
    return std::nullopt;
}
