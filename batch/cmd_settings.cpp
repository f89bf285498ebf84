// settings: what this installation's settings resolve to (secrets masked).
#include "batchcommand.h"

#include "settings.h"

namespace {

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty()) {
        err << "usage: quenda-batch settings\n";
        return 2;
    }
    const Settings &s = Settings::instance();
    for (Settings::Key key : Settings::allKeys())
        out << Settings::iniName(key) << '=' << s.displayValue(key) << '\n';
    for (const QString &w : s.warnings())
        err << "warning: " << w << '\n';
    return 0;
}

const BatchCommand::Registration registration({QStringLiteral("settings"), QStringLiteral("settings"),
                                               QStringLiteral("show the settings in force (secrets masked)"), run,
                                               /*gui=*/false});

} // namespace
