// The survey by the book-information service: what its answers write into the rows, and a whole
// survey against the stand-in service.
#include "testsupport/fakeitemlookup.h"
#include "testsupport/qtprinters.h"
#include "testsupport/spinuntil.h"

#include "inspection/core/itemlookupxml.h"
#include "net/pageloader.h"
#include "pricesurvey/core/bookstorepages.h"
#include "pricesurvey/core/kyobotextthread.h"
#include "pricesurvey/core/servicewrites.h"
#include "pricesurvey/core/surveylist.h"
#include "pricesurvey/core/surveytable.h"
#include "pricesurvey/core/tablesurveyhost.h"
#include "shell/core/settings.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

using namespace BookstorePages;
using namespace Qt::StringLiterals;

namespace {

using Service = FakeItemLookupService;
// Upper bound for every wait on a survey run, so a worker that never ends fails the test instead
// of hanging it.
constexpr int kLimitMs = 30000;
// The key goes into the settings; one test checks that every request carries it as ttbkey and
// another that a failure reason never contains it.
const QString kKey = u"surveykey0123456789"_s;

// Fixes the author and publication date, so each test varies only the ISBN-13, title and publisher
// of a book.
Service::Book book(const QString &isbn13, const QString &title, const QString &publisher)
{
    return {isbn13, title, u"지은이"_s, publisher, u"Sun, 31 Dec 2023 15:00:00 GMT"_s};
}

// The price is passed as the service spells it; the tests use an empty or blank price for a copy
// without a list price, and an empty stock for a book on sale.
Service::Sale sale(const QString &price, const QString &stock = QString())
{
    Service::Sale s;
    s.priceStandard = price;
    s.stockStatus = stock;
    return s;
}

TEST(ServiceWrites, PricesAsTheBookstoreWritesThem)
{
    // Digits get thousands commas and surrounding spaces are dropped, e.g. " 9800 " is trimmed to
    // "9800" and written "9,800". Text that is already grouped, empty, negative or not a number
    // comes out unchanged.
    const std::pair<QString, QString> cases[] = {
        {u"15000"_s, u"15,000"_s},
        {u"0"_s, u"0"_s},
        {u"1234567"_s, u"1,234,567"_s},
        {u" 9800 "_s, u"9,800"_s},
        {u"12,000"_s, u"12,000"_s},
        {u""_s, u""_s},
        {u"-5"_s, u"-5"_s},
        {u"가격미정"_s, u"가격미정"_s},
    };
    // The given text is streamed into the failure message to show which case failed.
    for (const auto &[given, written] : cases)
        EXPECT_EQ(ServiceWrites::priceText(given), written) << given.toStdString();
}

TEST(ServiceWrites, ATitleSearchHitsOnlyOneBookOfTheRowsTitleAndPublisher)
{
    // Two books share the title "채식주의자" but have different publishers; two share both the title
    // "소년이 온다" and the publisher "창비".
    const QList<std::pair<Service::Book, Service::Sale>> items = {
        {book(u"9788936433598"_s, u"채식주의자"_s, u"창비"_s), sale(u"12000"_s)},
        {book(u"9788936434120"_s, u"채식주의자"_s, u"창비 리커버"_s), sale(u"15000"_s)},
        {book(u"9788932917245"_s, u"소년이 온다"_s, u"창비"_s), sale(u"13500"_s, u"품절"_s)},
        {book(u"9788932917246"_s, u"소년이 온다"_s, u"창비"_s), sale(u"13500"_s)},
    };
    // The reply is parsed as a live answer would be, so forTitle is tested on a real LookupResult
    // rather than on a hand-built one.
    const LookupResult result = ItemLookupXml::read(Service::searchResults(items).body, u"q"_s);
    ASSERT_TRUE(result.found());
    ASSERT_EQ(result.items.size(), 4);
    // A null isbn means forTitle must write only NoResult; otherwise the ISBN column must carry
    // that book's ISBN-13.
    const struct {
        const char *title, *publisher, *isbn;
    } cases[] = {
        {"채식주의자", "창비", "9788936433598"}, // one of the two titles has this publisher
        {"채식주의자", "창비 리커버", "9788936434120"},
        {"채식주의자", "문학동네", nullptr}, // the title, but not the publisher
        {"소년이 온다", "창비", nullptr}, // two books of that title and publisher
        {"채식", "창비", nullptr}, // a part of a title is no match
    };
    for (const auto &c : cases) {
        // The trace joins title and publisher, so a failure names its case.
        SCOPED_TRACE(c.title + std::string(" / ") + c.publisher);
        const RowWrites writes =
            ServiceWrites::forTitle(result, QString::fromUtf8(c.title), QString::fromUtf8(c.publisher));
        if (!c.isbn) {
            EXPECT_EQ(writes.size(), 1);
            EXPECT_EQ(writes.value(0).text, u"NoResult"_s);
            continue;
        }
        // A hit writes several cells; only the ISBN cell is checked, found by its column so the
        // test does not depend on the order of the writes.
        const auto isbnWrite =
            std::find_if(writes.begin(), writes.end(), [](const CellWrite &w) { return w.column == ColIsbn; });
        ASSERT_NE(isbnWrite, writes.end());
        EXPECT_EQ(isbnWrite->text, QString::fromUtf8(c.isbn));
    }
}

// A second book of the title and publisher far down a long reply still makes the title ambiguous.
TEST(ServiceWrites, EveryItemOfALongReplyCountsForTheTitleRule)
{
    // Of 130 books only numbers 1 and 121 share the title "같은 제목"; every other book gets a title
    // of its own.
    QList<std::pair<Service::Book, Service::Sale>> items;
    for (int i = 1; i <= 130; ++i) {
        const bool same = i == 1 || i == 121;
        // The ISBN is "97911" followed by i zero-padded to eight digits, e.g. i = 121 gives
        // "9791100000121".
        items.append({book(QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0')),
                           same ? u"같은 제목"_s : QStringLiteral("다른 제목 %1").arg(i), u"창비"_s),
                      sale(u"12000"_s)});
    }
    const LookupResult result = ItemLookupXml::read(Service::searchResults(items).body, u"q"_s);
    ASSERT_TRUE(result.found());
    // The second match sits at item 121, and it still makes the title ambiguous, so forTitle
    // writes only NoResult.
    const RowWrites writes = ServiceWrites::forTitle(result, u"같은 제목"_s, u"창비"_s);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.value(0).text, u"NoResult"_s);
    // The book alone in the reply is still found.
    EXPECT_GT(ServiceWrites::forTitle(result, u"다른 제목 125"_s, u"창비"_s).size(), 1);
}

// A copy the service lists without a list price (a used one) is no hit, by ISBN or by title.
TEST(ServiceWrites, ACopyWithoutAListPriceIsNoResult)
{
    // Both an empty and a whitespace-only list price count as no list price.
    for (const QString &price : {u""_s, u"  "_s}) {
        // The two prices differ only in length (0 and 2), so the size identifies the case.
        SCOPED_TRACE(price.size());
        // The same book is read once as an ISBN lookup and once as a one-item search; both replies
        // parse as found.
        const LookupResult byIsbn = ItemLookupXml::read(
            Service::found(book(u"9788936433598"_s, u"채식주의자"_s, u"창비"_s), sale(price)).body, u"9788936433598"_s);
        ASSERT_TRUE(byIsbn.found());
        const LookupResult byTitle = ItemLookupXml::read(
            Service::searchResults({{book(u"9788936433598"_s, u"채식주의자"_s, u"창비"_s), sale(price)}}).body, u"q"_s);
        ASSERT_TRUE(byTitle.found());
        // Although both replies are found, each path must reduce to one NoResult write in the
        // result column.
        for (const RowWrites &writes :
             {ServiceWrites::forIsbn(byIsbn), ServiceWrites::forTitle(byTitle, u"채식주의자"_s, u"창비"_s)}) {
            ASSERT_EQ(writes.size(), 1);
            EXPECT_EQ(writes[0].column, ColResult);
            EXPECT_EQ(writes[0].text, u"NoResult"_s);
        }
    }
}

TEST(ServiceWrites, UnknownBooksAreNoResultAndOtherFailuresAreTold)
{
    LookupResult notFound;
    notFound.status = LookupResult::Status::NotFound;
    LookupResult unknownItem;
    // Service code 8 counts as an unknown book, just like NotFound; the copy with code 10 does
    // not.
    unknownItem.status = LookupResult::Status::ServiceError;
    unknownItem.serviceCode = u"8"_s;
    LookupResult limit = unknownItem;
    limit.serviceCode = u"10"_s;
    limit.detail = u"일일 조회 한도를 초과했습니다."_s;
    // The isbn field holds a title here, and failureText with true labels it 도서명 rather than ISBN,
    // followed by the service code and detail.
    limit.isbn = u"채식주의자"_s;
    EXPECT_TRUE(ServiceWrites::isUnknownBook(notFound));
    EXPECT_TRUE(ServiceWrites::isUnknownBook(unknownItem));
    EXPECT_FALSE(ServiceWrites::isUnknownBook(limit));
    EXPECT_EQ(ServiceWrites::failureText(limit, true),
              u"도서명 \"채식주의자\" 도서정보 조회 실패: 도서정보 서비스 오류 10 - 일일 조회 한도를 초과했습니다."_s);
    // An unknown book writes one cell only: NoResult in the result column.
    const RowWrites none = ServiceWrites::forIsbn(notFound);
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].column, ColResult);
    EXPECT_EQ(none[0].text, u"NoResult"_s);
}

// A survey job by the service over a fresh list.
struct ServiceSurvey {
    // The fake lookup service; its host goes into the settings the worker reads.
    Service service;
    // A copy of the global settings taken before the constructor changes them; the destructor puts
    // it back.
    Settings saved = Settings::instance();
    SurveyTable list;
    PageLoader loader;
    // The host writes into list and loads pages through loader.
    TableSurveyHost host{&list, &loader};
    // Shared with the worker; the destructor stops the job through it.
    std::shared_ptr<SurveyControl> control = std::make_shared<SurveyControl>();
    // Created only by run(), so the destructor checks it before waiting.
    std::unique_ptr<TkyoboText_Thread> worker;
    // One text per onFinish call, so a test can check that the job ended once and how.
    QStringList finished;

    ServiceSurvey()
    {
        // The two-second lookup timeout is what the "too late" case, delayed 4000 ms, must exceed;
        // its reason text names 2초.
        Settings s = saved;
        s.set(Settings::Key::ApiHost, service.host());
        s.set(Settings::Key::ApiKey, kKey);
        s.set(Settings::Key::LookupTimeoutSeconds, u"2"_s);
        // No bookstore: the survey by the service never asks one.
        s.set(Settings::Key::BookstoreHost, u"127.0.0.1:1"_s);
        // Replaces the global settings, so the worker started later in run() reads these values.
        Settings::setInstance(s);
        host.onFinish = [this](const QString &text, bool) { finished << text; };
    }
    ~ServiceSurvey()
    {
        // The job is stopped before the wait, so the wait does not last through the remaining
        // rows; the settings are restored only after the worker has ended.
        control->stop();
        if (worker)
            worker->wait();
        Settings::setInstance(saved);
    }
    void addRow(bool checked, const QString &isbn, const QString &title = {}, const QString &publisher = {})
    {
        // A row of ColumnCount empty cells, with only the ISBN, title and publisher filled.
        QStringList cells(SurveyList::ColumnCount);
        cells[ColIsbn] = isbn;
        cells[ColTitle] = title;
        cells[ColPublisher] = publisher;
        list.appendRow(cells, checked);
    }
    bool run()
    {
        // The worker gets the built-in profile and the same unreachable bookstore address; its
        // source is set to BookService before start.
        worker = std::make_unique<TkyoboText_Thread>(&host, control, SiteProfile::builtIn(), u"127.0.0.1:1"_s);
        worker->setSource(TkyoboText_Thread::Source::BookService);
        worker->start();
        // Returns false if the worker has not finished within kLimitMs; the tests assert on it.
        return spinUntil([this] { return worker->isFinished(); }, kLimitMs);
    }
};

TEST(ServiceSurvey, PricesAndStatesOfServedUnknownAndTitleOnlyRows)
{
    ServiceSurvey s;
    // Replies are keyed by item id: 9788936433598 is on sale with no stock status, and
    // 9788932917245 is out of print (절판).
    s.service.setReply(u"9788936433598"_s,
                       Service::found(book(u"9788936433598"_s, u"채식주의자"_s, u"창비"_s), sale(u"12000"_s)));
    s.service.setReply(
        u"9788932917245"_s,
        Service::found(book(u"9788932917245"_s, u"소년이 온다"_s, u"창비"_s), sale(u"13500"_s, u"절판"_s)));
    // Error code 8 is the code isUnknownBook accepts, so row 4 ends as NoResult rather than
    // failing the job.
    s.service.setReply(u"9790000000001"_s, Service::error(8, u"존재하지 않는 상품입니다."_s));
    // "칼의 노래" has two books from different publishers, so the row's publisher picks one. "도가니" has
    // two from the same publisher, which leaves it ambiguous.
    s.service.setSearchReply(
        u"칼의 노래"_s,
        Service::searchResults({{book(u"9788954608640"_s, u"칼의 노래"_s, u"문학동네"_s), sale(u"14000"_s, u"품절"_s)},
                                {book(u"9788954608641"_s, u"칼의 노래"_s, u"생각의나무"_s), sale(u"9000"_s)}}));
    s.service.setSearchReply(
        u"도가니"_s,
        Service::searchResults({{book(u"9788956602400"_s, u"도가니"_s, u"창비"_s), sale(u"11000"_s)},
                                {book(u"9788956602401"_s, u"도가니"_s, u"창비"_s), sale(u"9900"_s)}}));
    s.addRow(true, u"9788936433598"_s); // 1 in print
    // The ten-digit ISBN is asked as 9788932917245, as askedItemIds shows, yet the cell keeps its
    // ten digits.
    s.addRow(true, u"8932917248"_s); // 2 ten digits, out of print
    s.addRow(true, u"9790000000000"_s); // 3 no such book
    s.addRow(true, u"9790000000001"_s); // 4 the service's "no such item"
    s.addRow(false, u"9788936433598"_s); // 5 unchecked
    // The title has surrounding spaces, but searchedQueries shows "칼의 노래", so the title is trimmed
    // before the search.
    s.addRow(true, u""_s, u" 칼의 노래 "_s, u"문학동네"_s); // 6 by title: one of two publishers
    s.addRow(true, u""_s, u"도가니"_s, u"창비"_s); // 7 by title: two of them
    s.addRow(true, u""_s, u"없는 책"_s, u"아무개"_s); // 8 by title: nothing
    s.addRow(true, u""_s, u""_s, u"창비"_s); // 9 nothing to ask by
    ASSERT_TRUE(s.run());
    // Exactly one onFinish, with the completed text and no failure reason, even though rows 3, 4,
    // 7, 8 and 9 found nothing.
    EXPECT_EQ(s.finished, QStringList{TkyoboText_Thread::completedText()});
    EXPECT_TRUE(s.worker->failureReason().isEmpty()) << s.worker->failureReason().toStdString();

    // Row 1's sale had no stock status, yet the row reads 판매중 in black. Statuses 절판 and 품절 are
    // red, and rows without a hit keep the default colour.
    const struct {
        int row;
        const char *isbn, *price, *status, *result;
        QColor statusColour;
    } rows[] = {
        {1, "9788936433598", "12,000", "판매중", "OK", Black},
        {2, "8932917248", "13,500", "절판", "OK", Red},
        {3, "9790000000000", "", "", "NoResult", QColor()},
        {4, "9790000000001", "", "", "NoResult", QColor()},
        {5, "9788936433598", "", "", "", QColor()},
        {6, "9788954608640", "14,000", "품절", "OK", Red},
        {7, "", "", "", "NoResult", QColor()},
        {8, "", "", "", "NoResult", QColor()},
        {9, "", "", "", "NoResult", QColor()},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(s.list.cell(r.row, ColIsbn), QString::fromUtf8(r.isbn));
        EXPECT_EQ(s.list.cell(r.row, ColPrice), QString::fromUtf8(r.price));
        EXPECT_EQ(s.list.cell(r.row, ColStatus), QString::fromUtf8(r.status));
        EXPECT_EQ(s.list.cell(r.row, ColResult), QString::fromUtf8(r.result));
        EXPECT_EQ(s.list.look(r.row, ColStatus).foreground, r.statusColour);
        // A hit also gets a blue price and a link under the service's shop address; a row without
        // a hit gets neither.
        const bool hit = QString::fromUtf8(r.result) == u"OK"_s;
        EXPECT_EQ(s.list.look(r.row, ColPrice).foreground, hit ? Blue : QColor());
        EXPECT_EQ(s.list.cell(r.row, ColLink).startsWith(u"http://www.aladin.co.kr/shop/"_s), hit);
    }
    // The ISBN-13 goes only into a row searched by title.
    EXPECT_EQ(s.list.look(6, ColIsbn).foreground, Blue);
    // Row 1 was asked by its ISBN, so its ISBN cell keeps the default colour.
    EXPECT_EQ(s.list.look(1, ColIsbn).foreground, QColor());

    // One question per checked row that has something to ask by, in order, with the key.
    EXPECT_EQ(s.service.askedItemIds().filter(QRegularExpression(u"^\\d"_s)),
              (QStringList{u"9788936433598"_s, u"9788932917245"_s, u"9790000000000"_s, u"9790000000001"_s}));
    // Row 8 is searched and answered NoResult; row 9, which has no title, is never searched.
    EXPECT_EQ(s.service.searchedQueries(), (QStringList{u"칼의 노래"_s, u"도가니"_s, u"없는 책"_s}));
    // Every request, whether a lookup or a search, carries the key as ttbkey in its target.
    for (const Service::Request &r : s.service.requests())
        EXPECT_TRUE(r.target.contains("ttbkey=" + kKey.toLatin1())) << r.target.toStdString();
}

TEST(ServiceSurvey, AFailingServiceEndsTheSurveyWithItsReasonAndNoKey)
{
    // Each case makes the first row's lookup fail in a different way; the reason must start with
    // the given text.
    const struct {
        const char *name;
        Service::Reply reply;
        const char *reason;
    } cases[] = {
        {"HTTP 500",
         [] {
             // An HTTP 500 with a body that is not XML gives the generic error text, with no
             // service code.
             Service::Reply r;
             r.status = 500;
             r.body = "oops";
             return r;
         }(),
         "ISBN 9788936433598 도서정보 조회 실패: 도서정보 서비스가 오류로 응답했습니다."},
        {"the daily limit", Service::error(10, u"일일 조회 한도를 초과했습니다."_s),
         "ISBN 9788936433598 도서정보 조회 실패: 도서정보 서비스 오류 10 - 일일 조회 한도를 초과했습니다."},
        {"too late",
         [] {
             // A found reply delayed 4000 ms, twice the two-second timeout set in the settings.
             Service::Reply r = Service::found(book(u"9788936433598"_s, u"채식주의자"_s, u"창비"_s));
             r.delayMs = 4000;
             return r;
         }(),
         "ISBN 9788936433598 도서정보 조회 실패: 도서정보 서비스가 2초 안에 응답하지 않았습니다."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh survey for each case, so the request counts and rows start empty.
        ServiceSurvey s;
        s.service.setReply(u"9788936433598"_s, c.reply);
        s.addRow(true, u"9788936433598"_s);
        // A second checked row shows that the job stops at the failure instead of moving on.
        s.addRow(true, u"9788932917245"_s);
        ASSERT_TRUE(s.run());
        EXPECT_EQ(s.finished, QStringList{TkyoboText_Thread::failedText()});
        EXPECT_TRUE(s.worker->failureReason().startsWith(QString::fromUtf8(c.reason)))
            << s.worker->failureReason().toStdString();
        // The key travels in the request target but must not appear in the reason.
        EXPECT_FALSE(s.worker->failureReason().contains(kKey));
        EXPECT_EQ(s.service.requests().size(), 1) << "the survey stops at the failure";
        // The failed row's result stays empty, unlike an unknown book, which writes NoResult.
        EXPECT_TRUE(s.list.cell(1, ColResult).isEmpty());
    }
}

} // namespace
