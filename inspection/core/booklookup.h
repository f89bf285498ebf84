#pragma once

#include "inspection/core/lookupresult.h"

#include <QObject>
#include <QString>

#include <functional>

class PageLoader;

// Looks scanned ISBNs up through the item-lookup service (host ApiHost, key ApiKey). One
// object serves a window for its whole life, through the same web client the price survey
// fetches its pages with: the cookies the service sets are kept and sent back with every later
// lookup.
//
// A lookup runs on the object's thread without blocking it: its answer comes back through a
// callback, so every window stays usable while the service answers. It gives up after
// LookupTimeoutSeconds, or as soon as the reply grows past MaxReplyBytes. Redirects are followed
// only on the service's own host.
class BookLookup : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const LookupResult &result)>;

    explicit BookLookup(QObject *parent = nullptr);
    ~BookLookup() override;

    // Starts the lookup of a scanned text. `done` gets the book, or why there is none, once and
    // later (never from inside this call); a lookup still running when the object goes is dropped
    // without a call. Lookups may overlap: each gets its own answer.
    void LookupBook(const QString &scanned, Done done);
    // The same, waiting for the answer: for the command line and other callers without windows.
    LookupResult lookupAndWait(const QString &scanned);
    // Asks the service's search for the books of a title; the result's items are its answer
    // (found when there is at least one). Answered as LookupBook answers.
    void SearchTitle(const QString &title, Done done);

    bool isRunning() const { return m_running > 0; }

    // Replies are a few KB; one larger than this is no reply of the service.
    static constexpr qint64 MaxReplyBytes = 1024 * 1024;

private:
    // Sends the request for `url`, built by ItemLookupRequest or invalid; `asked` is what the
    // operator's messages name (the ISBN, or the title searched).
    void ask(const QUrl &url, const QString &asked, Done done);

    PageLoader *m_loader;
    int m_running = 0;
};
