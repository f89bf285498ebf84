// Every command's usage, as "COMMAND --help" and "help COMMAND" print it and as a bad command line
// gets it on standard error.
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include "testsupport/batchrun.h"
#include "testsupport/qtprinters.h"

namespace {

// One row per command lists every option it takes and one option that needs a value, used for the
// missing-value check. It also records whether a build may lack the command. An empty option list
// skips the option checks.
const struct CommandOptions {
    const char *command;
    QStringList options; // every option, without its dashes
    const char *valueOption; // one that takes a value, nullptr where none does
    bool optional; // built only with the price survey
} commands[] = {
    {"inspect", {"sheet", "scans", "fields", "pdf", "out", "report"}, "out", false},
    {"labels",
     {"template", "marc", "utf8", "copies", "sheet", "tsv", "institution", "rows", "start", "outlines", "pdf"},
     "pdf",
     false},
    {"lookup", {}, nullptr, false},
    {"pricesurvey", {"sheet", "rows", "source", "out"}, "source", true},
    {"settings", {}, nullptr, false},
    {"sheet", {}, nullptr, false},
    {"slip", {"sheet", "fields", "key", "scan", "scans", "all", "pdf"}, "scan", false},
    {"worklist", {"utf8", "copies", "out"}, "out", false},
    {"write-sheet", {"text-column"}, "text-column", false},
};

// "--scan" in a text, not as the start of "--scans".
bool mentions(const QString &text, const QString &option)
{
    // The option must follow "--" at the start or after a character that is neither a dash nor a
    // word character, and no word character or dash may follow it. "[--scan CODE]" matches scan,
    // but "--scans FILE" does not.
    return text.contains(QRegularExpression(QStringLiteral("(^|[^-\\w])--") + QRegularExpression::escape(option) +
                                            QStringLiteral("(?![\\w-])")));
}

// The commands "quenda-batch --help" lists, by the first word of each line under "Commands:".
QSet<QString> listedCommands()
{
    // The loop starts after the "Commands:" line. When that line is missing, indexOf gives -1, i
    // starts at 0 and the loop does not run. The name is the third space-separated field, so a
    // line indented by two spaces yields its first word. Empty names, options and help are
    // skipped.
    const BatchRun help = runQuendaBatch({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    QSet<QString> names;
    const QStringList lines = help.out.split(u'\n');
    for (qsizetype i = lines.indexOf(QStringLiteral("Commands:")) + 1; i > 0 && i < lines.size(); ++i) {
        const QString name = lines[i].section(u' ', 2, 2);
        if (!name.isEmpty() && !name.startsWith(u'-') && name != QLatin1String("help"))
            names.insert(name);
    }
    return names;
}

// The rows of the commands this build has.
QList<CommandOptions> builtCommands()
{
    // Leaves out table rows whose command the help does not list, so a build without an optional
    // command skips it.
    const QSet<QString> listed = listedCommands();
    QList<CommandOptions> built;
    for (const CommandOptions &c : commands)
        if (listed.contains(QString::fromLatin1(c.command)))
            built.append(c);
    return built;
}

// Checked both ways: each listed command must have a row, and each row not marked optional must be
// listed.
TEST(BatchUsage, EveryCommandIsInTheTable)
{
    const QSet<QString> listed = listedCommands();
    QSet<QString> known;
    for (const CommandOptions &c : commands)
        known.insert(QString::fromLatin1(c.command));
    for (const QString &name : listed)
        EXPECT_TRUE(known.contains(name)) << name.toStdString() << " is listed but not checked here";
    for (const CommandOptions &c : commands) {
        if (!c.optional) {
            EXPECT_TRUE(listed.contains(QString::fromLatin1(c.command))) << c.command;
        }
    }
}

TEST(BatchUsage, HelpPrintsTheUsageWithEveryOption)
{
    for (const CommandOptions &c : builtCommands()) {
        const QString name = QString::fromLatin1(c.command);
        SCOPED_TRACE(c.command);
        const BatchRun help = runQuendaBatch({name, QStringLiteral("--help")});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        // A space or newline must follow the name, so one command's usage cannot pass for a longer
        // name that starts with it.
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: quenda-batch ") + name + u' ') ||
                    help.out.startsWith(QStringLiteral("usage: quenda-batch ") + name + u'\n'))
            << help.out.toStdString();
        // The synopsis, then after a blank line what each argument and option does.
        const QString synopsis = help.out.section(QStringLiteral("\n\n"), 0, 0);
        const QString explained = help.out.section(QStringLiteral("\n\n"), 1);
        // Each option must appear in the synopsis before the first blank line. After that line it
        // must also start an explanation line, indented two spaces and followed by a space.
        for (const QString &option : c.options) {
            EXPECT_TRUE(mentions(synopsis, option)) << "--" << option.toStdString() << " in " << synopsis.toStdString();
            EXPECT_TRUE(explained.contains(QRegularExpression(QStringLiteral("(^|\\n)  --") + option + u' ')))
                << "--" << option.toStdString() << " in " << explained.toStdString();
        }
        EXPECT_TRUE(mentions(explained, QStringLiteral("help")));

        // "help NAME" must print exactly what "NAME --help" printed.
        const BatchRun asked = runQuendaBatch({QStringLiteral("help"), name});
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(asked.out, help.out);
        EXPECT_TRUE(asked.err.isEmpty()) << asked.err.toStdString();
    }
}

TEST(BatchUsage, AnUnknownOptionOrAMissingValueIsBadUsage)
{
    for (const CommandOptions &c : builtCommands()) {
        const QString name = QString::fromLatin1(c.command);
        SCOPED_TRACE(c.command);
        const QString usage = QStringLiteral("usage: quenda-batch ") + name;
        // An unknown option exits 2 with nothing on stdout and an error that names the option and
        // shows the command's usage.
        const BatchRun unknown = runQuendaBatch({name, QStringLiteral("--no-such-option")});
        EXPECT_EQ(unknown.status, 2);
        EXPECT_TRUE(unknown.out.isEmpty()) << unknown.out.toStdString();
        EXPECT_TRUE(unknown.err.contains(QLatin1String("no-such-option"))) << unknown.err.toStdString();
        EXPECT_TRUE(unknown.err.contains(usage)) << unknown.err.toStdString();
        if (!c.valueOption)
            continue;
        // A value option given last has no value, which must be the same kind of error.
        const QString option = QStringLiteral("--") + QLatin1String(c.valueOption);
        const BatchRun missing = runQuendaBatch({name, option});
        EXPECT_EQ(missing.status, 2);
        EXPECT_TRUE(missing.out.isEmpty()) << missing.out.toStdString();
        EXPECT_TRUE(missing.err.contains(option)) << missing.err.toStdString();
        EXPECT_TRUE(missing.err.contains(usage)) << missing.err.toStdString();
    }
}

TEST(BatchUsage, HelpForAnUnknownCommandIsBadUsage)
{
    // Asking for help on a name that is no command is a usage error whose message names it.
    const BatchRun r = runQuendaBatch({QStringLiteral("help"), QStringLiteral("frobnicate")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QLatin1String("frobnicate"))) << r.err.toStdString();
}

} // namespace
