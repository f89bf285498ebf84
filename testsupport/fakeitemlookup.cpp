/*
 * Serves fixed XML replies over HTTP on a loopback port from a worker thread. The service owns a
 * FakeItemLookupServer moved to its own QThread. The server parses each request's head and passes
 * it to replyFor, which records the request and picks a reply by search Query or by ItemId. The
 * server then writes that reply, delays it or drops the connection, and closes the connection.
 * Setters and readers lock the same mutex, so a test may configure and inspect the service from
 * its own thread while requests arrive. The static builders make the XML bodies in either the
 * classic or the namespaced shape.
 */
#include "fakeitemlookup.h"

#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

namespace {

// The default namespace on the object of namespaced replies and on every error reply.
const QByteArray kNamespace = "http://www.aladin.co.kr/ttb/apiguide.aspx";

// Escaped UTF-8, used for namespaced texts and for the fields written plainly in both versions.
QByteArray escaped(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

// Classic texts go into a CDATA section without escaping.
QByteArray cdata(const QString &text) { return "<![CDATA[" + text.toUtf8() + "]]>"; }

// Percent-decoded value of the first parameter named `name`; empty when there is no '?' or no such
// parameter. For example, "ItemId=a%20b" gives "a b", while a '+' stays a '+'.
QString parameterOf(const QByteArray &target, const QByteArray &name)
{
    const qsizetype q = target.indexOf('?');
    if (q < 0)
        return QString();
    // Split by hand: QUrlQuery would decode "+" as a blank only in some modes.
    for (const QByteArray &pair : target.mid(q + 1).split('&')) {
        // Matching the '=' as well keeps a longer name that only begins with `name` (such as
        // "ItemIdType") from being taken.
        if (pair.startsWith(name + '='))
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(name.size() + 1)));
    }
    return QString();
}

QString itemIdOf(const QByteArray &target) { return parameterOf(target, "ItemId"); }

// Only this path with a query counts as a search; every other target is looked up by ItemId.
bool isSearch(const QByteArray &target) { return target.startsWith("/ttb/api/ItemSearch.aspx?"); }

} // namespace

// The listening socket and its connections, living in the service's thread.
class FakeItemLookupServer : public QTcpServer
{
public:
    // The server has no parent; the service deletes it inside its thread on destruction.
    explicit FakeItemLookupServer(FakeItemLookupService *service) : m_service(service)
    {
        connect(this, &QTcpServer::newConnection, this, &FakeItemLookupServer::accept);
    }

private:
    void accept()
    {
        // Drains every pending connection, since one newConnection signal may stand for several.
        while (QTcpSocket *socket = nextPendingConnection()) {
            // With the socket as context, the connection goes away when the socket is destroyed.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void readRequest(QTcpSocket *socket)
    {
        // Bytes gather per socket until the blank line that ends the head; anything after it is
        // ignored.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Each line keeps its trailing '\r', which trimmed() strips from the request line and from
        // header values.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // Dropping the buffer once the head is complete lets any later bytes start a fresh head.
        m_buffers.remove(socket);
        FakeItemLookupService::Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        // Lines with no colon, or starting with one, are skipped; a repeated header keeps its last
        // value.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Runs in the server thread, taking the service's mutex inside replyFor.
        const FakeItemLookupService::Reply reply = m_service->replyFor(request);
        // Lets the answer notice that the socket has already been deleted.
        QPointer<QTcpSocket> guarded(socket);
        auto answer = [guarded, reply] {
            if (!guarded)
                return;
            if (reply.drop) {
                guarded->abort();
                return;
            }
            // The reason text is "OK" for any status below 400, so 302 gives "302 OK", and "Error"
            // otherwise.
            QByteArray head =
                "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status < 400 ? " OK" : " Error") + "\r\n";
            head += "Content-Type: " + reply.contentType + "\r\n";
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            if (!reply.setCookie.isEmpty())
                head += "Set-Cookie: " + reply.setCookie + "\r\n";
            if (!reply.location.isEmpty())
                head += "Location: " + reply.location + "\r\n";
            head += "Connection: close\r\n\r\n";
            // One reply per connection: the header says close, and the socket disconnects after
            // writing.
            guarded->write(head + reply.body);
            guarded->disconnectFromHost();
        };
        // The timer is bound to the socket, so a delayed answer is dropped if the socket goes
        // first.
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, socket, answer);
        else
            answer();
    }

    FakeItemLookupService *m_service;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Blocks until the server listens in its thread, so port() is valid on return; port 0 asks for any
// free port.
FakeItemLookupService::FakeItemLookupService() : m_fallback(noResults()), m_thread(new QThread)
{
    m_server = new FakeItemLookupServer(this);
    m_server->moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

// The server is deleted in the thread it lives in, and only then is the thread stopped and joined.
FakeItemLookupService::~FakeItemLookupService()
{
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void FakeItemLookupService::setReply(const QString &itemId, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    // A later reply for the same ItemId replaces the earlier one.
    m_replies.insert(itemId, reply);
}

void FakeItemLookupService::setFallback(const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_fallback = reply;
}

QList<FakeItemLookupService::Request> FakeItemLookupService::requests() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, so callers read it without holding the lock.
    return m_requests;
}

QStringList FakeItemLookupService::askedItemIds() const
{
    QStringList ids;
    // A request without an ItemId, such as a search, adds an empty string, so the list keeps one
    // entry per request.
    for (const Request &r : requests())
        ids << itemIdOf(r.target);
    return ids;
}

FakeItemLookupService::Reply FakeItemLookupService::replyFor(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    // Searches never reach the ItemId replies or the fallback: an unknown query gets noResults
    // whatever setFallback set.
    if (isSearch(request.target))
        return m_searchReplies.value(parameterOf(request.target, "Query"), noResults());
    return m_replies.value(itemIdOf(request.target), m_fallback);
}

void FakeItemLookupService::setSearchReply(const QString &query, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_searchReplies.insert(query, reply);
}

QStringList FakeItemLookupService::searchedQueries() const
{
    QStringList queries;
    for (const Request &r : requests())
        if (isSearch(r.target))
            queries << parameterOf(r.target, "Query");
    return queries;
}

QByteArray FakeItemLookupService::itemXml(const Book &book, const Sale &sale, Version version)
{
    // Classic puts title, author, description, stock state and publisher in CDATA; pubDate, the
    // ISBN fields and the prices are escaped in both versions.
    const bool classic = version == Version::Classic;
    auto text = [classic](const QString &value) { return classic ? cdata(value) : escaped(value); };
    QByteArray xml = "<item itemId=\"123456789\">\n";
    xml += "<title>" + text(book.title) + "</title>\n";
    xml += "<link>http://www.aladin.co.kr/shop/wproduct.aspx?ItemId=123456789&amp;partner=openAPI</link>\n";
    xml += "<author>" + text(book.author) + "</author>\n";
    xml += "<pubDate>" + escaped(book.pubDate) + "</pubDate>\n";
    xml += "<description>" + text(QStringLiteral("책 소개")) + "</description>\n";
    // isbn13 minus its first three characters, e.g. "9780306406157" gives "0306406157".
    xml += "<isbn>" + escaped(book.isbn13.mid(3)) + "</isbn>\n";
    xml += "<isbn13>" + escaped(book.isbn13) + "</isbn13>\n";
    // priceSales is always 13500; only priceStandard comes from the sale.
    xml += "<priceSales>13500</priceSales>\n<priceStandard>" + escaped(sale.priceStandard) + "</priceStandard>\n";
    xml += "<stockStatus>" + text(sale.stockStatus) + "</stockStatus>\n";
    xml += "<publisher>" + text(book.publisher) + "</publisher>\n";
    if (!classic) {
        // The newer versions add a block of further details with titles of their own.
        xml += "<subInfo><subTitle>부제</subTitle><originalTitle>Original</originalTitle><itemPage>320</itemPage></"
               "subInfo>\n";
    }
    xml += "</item>\n";
    return xml;
}

FakeItemLookupService::Reply FakeItemLookupService::searchResults(const QList<std::pair<Book, Sale>> &books)
{
    Reply reply;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<object>\n<version>20070901</version>\n";
    xml += "<title>" + cdata(QStringLiteral("알라딘 검색결과")) + "</title>\n";
    // totalResults is the number of books given; an empty list still yields a well-formed object.
    xml += "<totalResults>" + QByteArray::number(books.size()) + "</totalResults>\n<startIndex>1</startIndex>\n";
    // Search items are always in the classic shape, whatever version the ItemId replies use.
    for (const auto &[book, sale] : books)
        xml += itemXml(book, sale, Version::Classic);
    xml += "</object>\n";
    reply.body = xml;
    return reply;
}

QByteArray FakeItemLookupService::bookXml(const Book &book, Version version)
{
    // Uses a default Sale: priceStandard "15000" and an empty stock state.
    return bookXml(book, version, Sale());
}

QByteArray FakeItemLookupService::bookXml(const Book &book, Version version, const Sale &sale)
{
    const bool classic = version == Version::Classic;
    auto text = [classic](const QString &value) { return classic ? cdata(value) : escaped(value); };
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // Only the namespaced version carries the namespace and the newer version number.
    xml += classic ? "<object>\n" : "<object xmlns=\"" + kNamespace + "\">\n";
    xml += classic ? "<version>20070901</version>\n" : "<version>20131101</version>\n";
    // The feed's own title and date stand before the item and must not be taken for the book's.
    xml += "<title>" + text(QStringLiteral("알라딘 상품정보 - ") + book.title) + "</title>\n";
    xml += "<link>http://www.aladin.co.kr/</link>\n";
    xml += "<pubDate>Wed, 13 Dec 2026 01:00:00 GMT</pubDate>\n";
    xml += "<totalResults>1</totalResults>\n<startIndex>1</startIndex>\n<itemsPerPage>1</itemsPerPage>\n";
    // Echoes the book's isbn13 as the query the feed answered.
    xml += "<query>isbn13=" + escaped(book.isbn13) + "</query>\n";
    xml += itemXml(book, sale, version);
    xml += "</object>\n";
    return xml;
}

FakeItemLookupService::Reply FakeItemLookupService::found(const Book &book, Version version)
{
    return found(book, Sale(), version);
}

FakeItemLookupService::Reply FakeItemLookupService::found(const Book &book, const Sale &sale, Version version)
{
    Reply reply;
    reply.body = bookXml(book, version, sale);
    return reply;
}

FakeItemLookupService::Reply FakeItemLookupService::noResults()
{
    // Always in the classic form without a namespace, whichever version the books use.
    Reply reply;
    reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<object><version>20070901</version>"
                 "<totalResults>0</totalResults><startIndex>1</startIndex><itemsPerPage>1</itemsPerPage></object>\n";
    return reply;
}

FakeItemLookupService::Reply FakeItemLookupService::error(int code, const QString &message)
{
    Reply reply;
    // Keeps the default status 200; the failure shows only in the body's namespaced error element.
    reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<error xmlns=\"" + kNamespace + "\">\n<errorCode>" +
        QByteArray::number(code) + "</errorCode>\n<errorMessage>" + escaped(message) + "</errorMessage>\n</error>\n";
    return reply;
}
