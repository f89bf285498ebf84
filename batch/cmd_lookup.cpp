// lookup ISBN...: asks the book-information service for each ISBN as the inspection window does.
#include "batchcommand.h"

#include "inspection/core/booklookup.h"

namespace {

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        err << "usage: quenda-batch lookup ISBN...\n";
        return 2;
    }
    BookLookup lookup;
    bool allFound = true;
    for (const QString &isbn : args) {
        const LookupResult result = lookup.lookupAndWait(isbn);
        // One line per ISBN, so the output lines up with the arguments.
        out << result.replyText() << '\n';
        out.flush();
        if (!result.found()) {
            allFound = false;
            err << result.errorText() << '\n';
            err.flush();
        }
    }
    return allFound ? 0 : 1;
}

const BatchCommand::Registration
    registration({QStringLiteral("lookup"), QStringLiteral("lookup ISBN..."),
                  QStringLiteral("look books up through the book-information service (ApiHost)"), run, /*gui=*/false});

} // namespace
