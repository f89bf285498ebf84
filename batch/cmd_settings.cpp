// settings: what this installation's settings resolve to (secrets masked).
#include "batchcommand.h"

#include "shell/core/settings.h"

namespace {

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    // Any positional argument is a usage error, since the command takes none; status 2 is the
    // usage status the other commands also return.
    if (!args.positional().isEmpty()) {
        err << args.usage();
        return 2;
    }
    const Settings &s = Settings::instance();
    // Each key gets one KEY=VALUE line on standard output in allKeys order, showing displayValue
    // rather than the raw value; warnings go to standard error afterwards, so the table on
    // standard output stays parseable.
    for (Settings::Key key : Settings::allKeys())
        out << Settings::iniName(key) << '=' << s.displayValue(key) << '\n';
    for (const QString &w : s.warnings())
        err << "warning: " << w << '\n';
    return 0;
}

const BatchCommand::Registration registration({
    .name = QStringLiteral("settings"),
    .synopsis = QStringLiteral("settings"),
    .summary = QStringLiteral("show the settings in force (secrets masked)"),
    .notes = QStringLiteral("One KEY=VALUE line per setting; a value that cannot be used is named in a warning on\n"
                            "standard error, and the value in force is shown."),
    .run = run,
    .gui = false,
});

} // namespace
