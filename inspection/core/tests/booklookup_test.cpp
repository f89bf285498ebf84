/*
 * Tests BookLookup against a local FakeItemLookupService. Each test points the settings at the
 * service's host, with an API key and a two-second timeout. The tests check the exact request
 * sent, the ISBN form put into it, cookie reuse, the status and message of every kind of failure,
 * results delivered later through the event loop, and unreachable or malformed hosts.
 * lookupAndWait returns the result directly, while LookupBook hands it to a callback later.
 * Settings::setInstance replaces the settings every lookup reads, so TearDown puts default
 * settings back and each test starts from the same state.
 */
#include "inspection/core/booklookup.h"

#include "inspection/core/itemlookuprequest.h"
#include "testsupport/fakeitemlookup.h"
#include "testsupport/qtprinters.h"
#include "shell/core/settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using Status = LookupResult::Status;
using Book = FakeItemLookupService::Book;

const Book kBook{u"9788912345679"_s, u"수도원에 간 CEO"_s, u"브루노 피셔 지음"_s, u"다반"_s,
                 u"Sun, 31 Dec 2013 15:00:00 GMT"_s};

class BookLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from the settings of a file that does not exist, then sets only the host, key and
        // timeout these tests depend on.
        Settings settings = Settings::load(QStringLiteral("/nonexistent"));
        settings.set(Settings::Key::ApiHost, service.host());
        settings.set(Settings::Key::ApiKey, u"testkey0123456789"_s);
        // Two seconds: the timeout message must name "2초", and the 4000 ms reply below must be cut
        // off well before it arrives.
        settings.set(Settings::Key::LookupTimeoutSeconds, u"2"_s);
        Settings::setInstance(settings);
    }
    void TearDown() override { Settings::setInstance(Settings::load(QStringLiteral("/nonexistent"))); }

    FakeItemLookupService service;
    // One BookLookup serves every lookup of a test, so cookies a reply sets reach that test's
    // later lookups.
    BookLookup lookup;
};

TEST_F(BookLookupTest, AsksWithTheDocumentedRequest)
{
    service.addBook(kBook);
    // Surrounding blanks, tab and CR LF are dropped, and the ten-character form becomes the
    // thirteen-digit ItemId seen in the target below.
    const LookupResult result = lookup.lookupAndWait(u" 8912345678\t\r\n"_s);
    ASSERT_EQ(result.status, Status::Found) << result.errorText().toStdString();
    EXPECT_EQ(result.replyText(), u"9788912345679|수도원에 간 CEO|브루노 피셔 지음|다반|2014"_s);
    const QList<FakeItemLookupService::Request> requests = service.requests();
    ASSERT_EQ(requests.size(), 1);
    const FakeItemLookupService::Request &r = requests.first();
    EXPECT_EQ(r.method, "GET");
    // The whole target is compared, so the parameter order, the key and the fixed output and Cover
    // values are all pinned.
    EXPECT_EQ(r.target,
              "/ttb/api/ItemLookUp.aspx?ttbkey=testkey0123456789&itemIdType=isbn13&ItemId=9788912345679"
              "&output=xml&Cover=big");
    EXPECT_EQ(r.headers.value("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(r.headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
    // The Host header carries service.host(), the port included.
    EXPECT_EQ(r.headers.value("host"), service.host().toLatin1());
}

TEST_F(BookLookupTest, TheIsbnAskedFor)
{
    struct Case {
        QString scanned;
        QByteArray itemId; // as it stands in the request
    };
    const Case cases[] = {
        {u"8912345678"_s, "9788912345679"}, // ten characters: the thirteen-digit form
        {u"891234567X"_s, "9788912345679"},
        {u"9788912345679"_s, "9788912345679"}, // thirteen: unchanged
        {u"978-89-1234-567-9"_s, "978-89-1234-567-9"}, // any other length: as scanned, hyphens too
        {u"89-1234567"_s, "0"}, // ten characters that are no ISBN-10
        {u"1234 & x=1#a"_s, "1234%20%26%20x%3D1%23a"}, // a scan cannot change the query
        {u"도서"_s, "%EB%8F%84%EC%84%9C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scanned.toStdString());
        // Only the request matters here; the result is not checked.
        lookup.lookupAndWait(c.scanned);
        const QByteArray target = service.requests().last().target;
        // A count of exactly four '&' proves that an '&' in the scan is percent-encoded and cannot
        // add a fifth query parameter.
        EXPECT_TRUE(target.contains("&ItemId=" + c.itemId + "&output=xml&Cover=big")) << target.toStdString();
        EXPECT_EQ(target.count('&'), 4);
    }
}

TEST_F(BookLookupTest, CookiesOfTheServiceComeBack)
{
    // Only this first reply sets the cookie; the second lookup must send it back.
    FakeItemLookupService::Reply reply = FakeItemLookupService::found(kBook);
    reply.setCookie = "session=abc123; Path=/";
    service.setReply(kBook.isbn13, reply);
    lookup.lookupAndWait(kBook.isbn13);
    service.addBook(kBook);
    lookup.lookupAndWait(kBook.isbn13);
    const QList<FakeItemLookupService::Request> requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[0].headers.contains("cookie"));
    // Only name=value is sent back; the Path attribute is left out.
    EXPECT_EQ(requests[1].headers.value("cookie"), "session=abc123");
    // A lookup of another window starts without them.
    BookLookup other;
    other.lookupAndWait(kBook.isbn13);
    EXPECT_FALSE(service.requests().last().headers.contains("cookie"));
}

TEST_F(BookLookupTest, EveryFailureSaysWhy)
{
    // The 4000 ms delay is beyond the two-second timeout, so this lookup must end as TimedOut.
    FakeItemLookupService::Reply slow = FakeItemLookupService::found(kBook);
    slow.delayMs = 4000;
    FakeItemLookupService::Reply dropped;
    dropped.drop = true;
    FakeItemLookupService::Reply notXml;
    notXml.contentType = "text/html";
    // A text/html page, not the service's XML, so the result is BadReply.
    notXml.body = "<html><body>점검중</body></html";
    FakeItemLookupService::Reply serverError;
    serverError.status = 500;
    serverError.body = "oops";
    service.setReply(u"9780000000001"_s, slow);
    service.setReply(u"9780000000002"_s, dropped);
    service.setReply(u"9780000000003"_s, notXml);
    service.setReply(u"9780000000004"_s, serverError);
    service.setReply(u"9780000000005"_s, FakeItemLookupService::error(8, u"존재하지 않는 상품입니다."_s));
    service.setReply(u"9780000000006"_s, FakeItemLookupService::error(10, u"일일 조회 한도를 초과했습니다."_s));
    Book hugeTitle = kBook;
    // Two million characters push the body past the 1048576-byte limit named in the expected
    // cause.
    hugeTitle.title = QString(2 * 1024 * 1024, u'x');
    service.setReply(u"9780000000008"_s, FakeItemLookupService::found(hugeTitle));
    // Redirects: to the same service under another host name, and back and forth on the host.
    const auto redirect = [](const QByteArray &location) {
        FakeItemLookupService::Reply r;
        r.status = 302;
        r.location = location;
        return r;
    };
    service.addBook(kBook);
    const QByteArray query = "/ttb/api/ItemLookUp.aspx?ttbkey=testkey0123456789&itemIdType=isbn13&ItemId=";
    // Same port and the same service, but the host name is localhost, which counts as another host
    // and is not followed.
    service.setReply(u"9780000000009"_s,
                     redirect("http://localhost:" + QByteArray::number(service.port()) + query + "9788912345679"));
    // Numbers 10 and 11 redirect to each other, so following them never ends and must be reported
    // as a loop.
    service.setReply(u"9780000000010"_s, redirect(query + "9780000000011"));
    service.setReply(u"9780000000011"_s, redirect(query + "9780000000010"));

    struct Case {
        QString isbn;
        Status status;
        QString cause;
    };
    // Number 7 has no reply set and no book, so the service answers with no hits and the status is
    // NotFound.
    const Case cases[] = {
        {u"9780000000001"_s, Status::TimedOut, u"2초 안에 응답하지 않았습니다"_s},
        {u"9780000000002"_s, Status::NoConnection, u"연결할 수 없습니다"_s},
        {u"9780000000003"_s, Status::BadReply, u"응답을 읽을 수 없습니다"_s},
        {u"9780000000004"_s, Status::HttpError, u"HTTP 500"_s},
        {u"9780000000005"_s, Status::ServiceError, u"오류 8 - 존재하지 않는 상품입니다."_s},
        {u"9780000000006"_s, Status::ServiceError, u"오류 10 - 일일 조회 한도를 초과했습니다."_s},
        {u"9780000000007"_s, Status::NotFound, u"해당 도서가 없습니다."_s},
        {u"9780000000008"_s, Status::BadReply, u"larger than 1048576 bytes"_s},
        {u"9780000000009"_s, Status::HttpError, u"redirected to another host: http://localhost:"_s},
        {u"9780000000010"_s, Status::HttpError, u"redirect loop"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.isbn.toStdString());
        QElapsedTimer timer;
        timer.start();
        const LookupResult result = lookup.lookupAndWait(c.isbn);
        // Each failure must end within 3500 ms: the timeout case stops at about two seconds and
        // does not wait out its four-second reply.
        EXPECT_LT(timer.elapsed(), 3500);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.replyText().isEmpty());
        EXPECT_TRUE(result.errorText().startsWith(u"ISBN "_s + c.isbn + u" 도서정보 조회 실패: "_s))
            << result.errorText().toStdString();
        EXPECT_TRUE(result.errorText().contains(c.cause)) << result.errorText().toStdString();
        // The redirect locations quote the query with the key, so the message must never carry the
        // API key.
        EXPECT_FALSE(result.errorText().contains(u"testkey"_s));
    }
    // A redirect on the service's own host is followed.
    service.setReply(u"9780000000012"_s, redirect(query + "9788912345679"));
    // The same redirect form on the service's own host leads to kBook's ISBN and ends in Found.
    EXPECT_EQ(lookup.lookupAndWait(u"9780000000012"_s).status, Status::Found);
}

TEST_F(BookLookupTest, LookupsAnswerLaterAndDoNotWaitForEachOther)
{
    // kBook answers after 700 ms and quick answers at once. Because quick must be answered first,
    // the second lookup cannot have waited for the first.
    FakeItemLookupService::Reply slow = FakeItemLookupService::found(kBook);
    slow.delayMs = 700;
    service.setReply(kBook.isbn13, slow);
    Book quick = kBook;
    quick.isbn13 = u"9788901095714"_s;
    service.addBook(quick);

    QStringList answered;
    lookup.LookupBook(kBook.isbn13, [&](const LookupResult &r) { answered << r.book.isbn13; });
    // The lookup is still running as soon as LookupBook returns.
    EXPECT_TRUE(lookup.isRunning());
    lookup.LookupBook(quick.isbn13, [&](const LookupResult &r) { answered << r.book.isbn13; });
    EXPECT_TRUE(answered.isEmpty()) << "never from inside the call";
    QElapsedTimer timer;
    timer.start();
    // Pumps the event loop for at most five seconds, because callbacks arrive only through it.
    while (answered.size() < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(answered, (QStringList{quick.isbn13, kBook.isbn13}));
    EXPECT_FALSE(lookup.isRunning());

    // A lookup still running when its object goes is dropped without a call.
    bool called = false;
    {
        BookLookup gone;
        // The BookLookup is destroyed before its 700 ms reply comes; a full second of events
        // afterwards must still bring no callback.
        gone.LookupBook(kBook.isbn13, [&](const LookupResult &) { called = true; });
    }
    timer.restart();
    while (timer.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(called);
}

TEST_F(BookLookupTest, NoServiceAtTheHost)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 takes a free port. Closing the probe at the end of this block leaves
        // that port with no listener.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    Settings settings = Settings::instance();
    settings.set(Settings::Key::ApiHost, u"127.0.0.1:%1"_s.arg(closedPort));
    Settings::setInstance(settings);
    const LookupResult result = lookup.lookupAndWait(kBook.isbn13);
    EXPECT_EQ(result.status, Status::NoConnection);
    EXPECT_FALSE(result.errorText().contains(u"testkey"_s));

    // An empty host, a URL, a blank inside the name, port 0, a port above 65535 and a user part
    // each end in NoConnection.
    for (const QString &host : {u""_s, u"http://x/"_s, u"a b"_s, u"host:0"_s, u"host:99999"_s, u"user@host"_s}) {
        SCOPED_TRACE(host.toStdString());
        settings.set(Settings::Key::ApiHost, host);
        Settings::setInstance(settings);
        EXPECT_EQ(lookup.lookupAndWait(kBook.isbn13).status, Status::NoConnection);
    }
}

TEST(ItemLookupRequest, HostForms)
{
    // An IPv6 host with a port stays in brackets in the URL.
    const std::pair<QString, QString> cases[] = {
        {u"www.aladin.co.kr"_s,
         u"http://www.aladin.co.kr/ttb/api/ItemLookUp.aspx?ttbkey=k&itemIdType=isbn13&ItemId=1&output=xml&Cover=big"_s},
        {u"127.0.0.1:8080"_s,
         u"http://127.0.0.1:8080/ttb/api/ItemLookUp.aspx?ttbkey=k&itemIdType=isbn13&ItemId=1&output=xml&Cover=big"_s},
        {u"[::1]:8080"_s,
         u"http://[::1]:8080/ttb/api/ItemLookUp.aspx?ttbkey=k&itemIdType=isbn13&ItemId=1&output=xml&Cover=big"_s},
    };
    for (const auto &[host, url] : cases)
        EXPECT_EQ(ItemLookupRequest::url(host, u"k"_s, u"1"_s).toString(QUrl::FullyEncoded), url);
}

} // namespace
