// fake-itemlookup: the stand-in item-lookup service as a process of its own, for quenda-batch
// checks and benchmarks. Serves the books of a tab-separated file (ISBN-13, title, author,
// publisher, pubDate, and optionally the list price and the stock state, per line) until it is
// ended, by ISBN and by title search; prints "port N" once it listens.
//   fake-itemlookup BOOKS.tsv [--delay-ms N]
#include "fakeitemlookup.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "usage: fake-itemlookup BOOKS.tsv [--delay-ms N]\n";
        return 2;
    }
    const int delay = args.indexOf(QStringLiteral("--delay-ms")) >= 0
        ? args.value(args.indexOf(QStringLiteral("--delay-ms")) + 1).toInt()
        : 0;
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        err << args.first() << ": " << file.errorString() << '\n';
        return 2;
    }
    FakeItemLookupService service;
    QHash<QString, QList<std::pair<FakeItemLookupService::Book, FakeItemLookupService::Sale>>> byTitle;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(line).remove(u'\r').split(u'\t');
        if (f.size() < 5)
            continue;
        const FakeItemLookupService::Book book{f[0], f[1], f[2], f[3], f[4]};
        FakeItemLookupService::Sale sale;
        if (f.size() > 5)
            sale.priceStandard = f[5];
        if (f.size() > 6)
            sale.stockStatus = f[6];
        FakeItemLookupService::Reply reply = FakeItemLookupService::found(book, sale);
        reply.delayMs = delay;
        service.setReply(f[0], reply);
        byTitle[f[1]].append({book, sale});
    }
    for (auto it = byTitle.cbegin(); it != byTitle.cend(); ++it) {
        FakeItemLookupService::Reply reply = FakeItemLookupService::searchResults(it.value());
        reply.delayMs = delay;
        service.setSearchReply(it.key(), reply);
    }
    FakeItemLookupService::Reply none = FakeItemLookupService::noResults();
    none.delayMs = delay;
    service.setFallback(none);
    out << "port " << service.port() << Qt::endl;
    return app.exec();
}
