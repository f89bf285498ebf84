#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <utility>

class QThread;
class FakeItemLookupServer;

// A stand-in for the item-lookup service of the book-information web API, on 127.0.0.1 and a
// free port, answering from its own thread (so a test may block, or run quenda-batch against it).
// Replies are chosen by the request's ItemId; every request is recorded.
class FakeItemLookupService
{
public:
    struct Book {
        QString isbn13;
        QString title;
        QString author;
        QString publisher;
        QString pubDate;
    };
    // What the price survey reads besides the book.
    struct Sale {
        QString priceStandard = QStringLiteral("15000");
        QString stockStatus; // empty: in print
    };
    enum class Version {
        Classic, // the default reply version: no namespace, RFC 822 dates, texts in CDATA
        Namespaced, // the newer versions: a default namespace on every element, ISO dates
    };

    struct Reply {
        int status = 200;
        QByteArray contentType = "text/xml; charset=utf-8";
        QByteArray body;
        int delayMs = 0; // answer this late
        bool drop = false; // close the connection without an answer
        QByteArray setCookie; // a Set-Cookie header value
        QByteArray location; // a Location header value (with a 3xx status)
    };

    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    FakeItemLookupService();
    ~FakeItemLookupService();
    FakeItemLookupService(const FakeItemLookupService &) = delete;
    FakeItemLookupService &operator=(const FakeItemLookupService &) = delete;

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // The reply for an ItemId; `fallback` answers every other one (at first: totalResults 0).
    void setReply(const QString &itemId, const Reply &reply);
    void setFallback(const Reply &reply);
    void addBook(const Book &book, Version version = Version::Classic) { setReply(book.isbn13, found(book, version)); }

    QList<Request> requests() const;
    // The ItemId of every request, in order (percent-decoded).
    QStringList askedItemIds() const;

    static Reply found(const Book &book, Version version = Version::Classic);
    static Reply found(const Book &book, const Sale &sale, Version version = Version::Classic);
    // The search's answer: the books in this order.
    static Reply searchResults(const QList<std::pair<Book, Sale>> &books);
    // The reply to a title search for `query`; every other search finds nothing.
    void setSearchReply(const QString &query, const Reply &reply);
    // The Query of every title search, in order.
    QStringList searchedQueries() const;
    static Reply noResults();
    static Reply error(int code, const QString &message);
    static QByteArray bookXml(const Book &book, Version version);
    static QByteArray bookXml(const Book &book, Version version, const Sale &sale);
    static QByteArray itemXml(const Book &book, const Sale &sale, Version version);

    // Called from the server thread.
    Reply replyFor(const Request &request);

private:
    mutable QMutex m_mutex;
    QHash<QString, Reply> m_replies;
    QHash<QString, Reply> m_searchReplies;
    Reply m_fallback;
    QList<Request> m_requests;
    QThread *m_thread;
    FakeItemLookupServer *m_server;
    quint16 m_port = 0;
};
