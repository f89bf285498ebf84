// lookup ISBN...: asks the book-information service for each ISBN as the inspection window does.
#include "batchcommand.h"
#include "oneline.h"

#include "inspection/core/booklookup.h"

namespace {

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    const QStringList isbns = args.positional();
    if (isbns.isEmpty()) {
        err << args.usage();
        return 2;
    }
    BookLookup lookup;
    bool allFound = true;
    for (const QString &isbn : isbns) {
        const LookupResult result = lookup.lookupAndWait(isbn);
        // One line per ISBN, so the output lines up with the arguments.
        out << oneLine(result.replyText()) << '\n';
        out.flush();
        if (!result.found()) {
            allFound = false;
            err << oneLine(result.errorText()) << '\n';
            err.flush();
        }
    }
    return allFound ? 0 : 1;
}

const BatchCommand::Registration registration({
    .name = QStringLiteral("lookup"),
    .synopsis = QStringLiteral("lookup ISBN..."),
    .summary = QStringLiteral("look books up through the book-information service (ApiHost)"),
    .arguments = {{QStringLiteral("ISBN..."),
                   QStringLiteral("the books' ISBNs; a line of the service's reply for each, in their order")}},
    .notes = QStringLiteral("Exit status: 0 every book found, 1 some were not (the reason on standard error)."),
    .run = run,
    .gui = false,
});

} // namespace
