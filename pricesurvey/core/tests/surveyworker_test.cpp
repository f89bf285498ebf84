// The search worker against the fake bookstore: what it writes, in which order, and how pause,
// resume, stop and failures end it. Every wait has a time limit, so no test can hang.
#include "testsupport/fakebookstore.h"
#include "testsupport/spinuntil.h"

#include "net/pageloader.h"
#include "pricesurvey/core/bookstorepages.h"
#include "pricesurvey/core/kyobotextthread.h"
#include "pricesurvey/core/surveylist.h"
#include "pricesurvey/core/surveytable.h"
#include "pricesurvey/core/tablesurveyhost.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

using namespace BookstorePages;

namespace {

// Upper bound for each wait, so a worker that never ends fails the test instead of hanging it.
constexpr int kLimitMs = 30000;

// One row of the list; title, author and publisher stay empty unless a row is searched by its
// words.
struct Book {
    bool checked;
    const char *isbn;
    const char *title = "";
    const char *author = "";
    const char *publisher = "";
};

// One survey job over a fresh list.
struct SurveyRun {
    SurveyTable list;
    PageLoader loader;
    TableSurveyHost host{&list, &loader};
    std::shared_ptr<SurveyControl> control = std::make_shared<SurveyControl>();
    std::unique_ptr<TkyoboText_Thread> worker;
    QList<int> progress;
    QStringList finished;

    // Rows are filled before the worker exists. timeoutMs becomes the loader's time limit per
    // page, and the worker is built but not started until start().
    SurveyRun(const FakeBookstore &store, const QList<Book> &books, int timeoutMs = 30000)
    {
        for (const Book &b : books) {
            QStringList cells(SurveyList::ColumnCount);
            cells[ColIsbn] = QString::fromUtf8(b.isbn);
            cells[ColTitle] = QString::fromUtf8(b.title);
            cells[ColAuthor] = QString::fromUtf8(b.author);
            cells[ColPublisher] = QString::fromUtf8(b.publisher);
            list.appendRow(cells, b.checked);
        }
        loader.setTimeoutMs(timeoutMs);
        // Each row the host reports goes into progress, and each end text into finished.
        host.onProgress = [this](int row) { progress << row; };
        host.onFinish = [this](const QString &text, bool) { finished << text; };
        worker = std::make_unique<TkyoboText_Thread>(&host, control, SiteProfile::builtIn(), store.host());
    }
    // Stop, then abort pending loads, so a slow page cannot keep the wait blocked.
    ~SurveyRun()
    {
        control->stop();
        loader.abortAll();
        worker->wait();
    }
    void start() { worker->start(); }
    // True if the worker finished within limitMs.
    bool ended(int limitMs = kLimitMs)
    {
        return spinUntil([this] { return worker->isFinished(); }, limitMs);
    }
    QString cell(int row, int column) const { return list.cell(row, column); }
    SurveyTable::Look style(int row, int column) const { return list.look(row, column); }
};

TEST(SurveyWorker, WritesEveryCheckedRowAndLeavesTheRestAlone)
{
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    SurveyRun run(store,
                  {
                      {true, "9788936433598"}, // 1 hit by ISBN
                      {true, "", "채식주의자", "한강", "창비"}, // 2 hit by words: ISBN-13 written
                      {true, "9790000000000"}, // 3 nothing found
                      {true, "9791000000001"}, // 4 no sale status
                      {false, "9788900000001"}, // 5 unchecked
                      {true, "9791000000002"}, // 6 EUC-KR page, <meta> charset only
                      {true, "9791000000003"}, // 7 capitals, single and no quotes
                      {true, "9791000000006"}, // 8 the hit's link redirects
                      {true, "9791000000008"}, // 9 neither marker
                      {true, "9791000000009"}, // 10 link to another host
                      {true, "9791000000011"}, // 11 detail page 404
                      {true, "9791000000007"}, // 12 a 2 MB page
                      {true, "9791000000010"}, // 13 sold out
                      {false, "9788900000002"}, // 14 unchecked
                      {true, "9791000000014"}, // 15 the price 100,000 elements deep
                  });
    // A price and status from an earlier job stay in the rows without a hit.
    run.list.apply(3,
                   {CellWrite::textIn(ColPrice, QStringLiteral("7,000"), QColor()),
                    CellWrite::textIn(ColStatus, QStringLiteral("품절"), QColor())});
    // Row 3 was given 7,000 and 품절 before the start; because it finds nothing, those cells remain
    // afterwards.
    run.start();
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.finished, QStringList{TkyoboText_Thread::completedText()});
    // Each checked row is reported once, in order, and unchecked rows 5 and 14 are skipped: 13
    // rows, matching the 13 search requests.
    EXPECT_EQ(run.progress, (QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15}));

    // Row 4 has a price but no sale status and shows red. A missing marker, a link to another host
    // or a detail page 404 gives NoResult without failing the job.
    const struct {
        int row;
        const char *isbn, *price, *status, *result;
        QColor statusColour;
    } rows[] = {
        {1, "9788936433598", "21,000", "판매중", "OK", Black},
        {2, "9788936433598", "12,000", "판매중", "OK", Black},
        {3, "9790000000000", "7,000", "품절", "NoResult", QColor()},
        {4, "9791000000001", "32,000", "", "OK", Red},
        {5, "9788900000001", "", "", "", QColor()},
        {6, "9791000000002", "34,000", "판매중", "OK", Black},
        {7, "9791000000003", "37,000", "판매중", "OK", Black},
        {8, "9791000000006", "27,000", "판매중", "OK", Black},
        {9, "9791000000008", "", "", "NoResult", QColor()},
        {10, "9791000000009", "", "", "NoResult", QColor()},
        {11, "9791000000011", "", "", "NoResult", QColor()},
        {12, "9791000000007", "23,000", "판매중", "OK", Black},
        {13, "9791000000010", "12,000", "품절", "OK", Red},
        {14, "9788900000002", "", "", "", QColor()},
        {15, "9791000000014", "25,000", "판매중", "OK", Black},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(run.cell(r.row, ColIsbn), QString::fromUtf8(r.isbn));
        EXPECT_EQ(run.cell(r.row, ColPrice), QString::fromUtf8(r.price));
        EXPECT_EQ(run.cell(r.row, ColStatus), QString::fromUtf8(r.status));
        EXPECT_EQ(run.cell(r.row, ColResult), QString::fromUtf8(r.result));
        EXPECT_EQ(run.style(r.row, ColStatus).foreground, r.statusColour);
        const bool hit = QString::fromUtf8(r.result) == QStringLiteral("OK");
        EXPECT_EQ(run.style(r.row, ColPrice).foreground, hit ? Blue : QColor());
        EXPECT_EQ(run.style(r.row, ColPrice).bold, hit);
        EXPECT_EQ(run.style(r.row, ColView).foreground, hit ? Orange : QColor());
        EXPECT_EQ(run.style(r.row, ColView).italic, hit);
        // The result cell is blue on a hit, black on NoResult and left at the default colour on
        // rows never searched.
        EXPECT_EQ(run.style(r.row, ColResult).foreground,
                  hit ? Blue : (QString::fromUtf8(r.result) == QStringLiteral("NoResult") ? Black : QColor()));
        EXPECT_EQ(run.style(r.row, ColLink).foreground, hit ? White : QColor());
        EXPECT_EQ(run.cell(r.row, ColLink).isEmpty(), !hit);
    }
    // Only the row searched by words gets the ISBN-13 written, in blue; filled ISBNs stay as they were.
    EXPECT_EQ(run.style(2, ColIsbn).foreground, Blue);
    EXPECT_TRUE(run.style(2, ColIsbn).bold);
    // Row 1 was searched by its given ISBN, so that cell keeps the default colour.
    EXPECT_EQ(run.style(1, ColIsbn).foreground, QColor());
    // Row 8's link keeps the URL that redirects, not the page it leads to.
    EXPECT_EQ(run.cell(8, ColLink), store.url(QStringLiteral("/Product/Redirect/9791000000006")));

    // Each checked row is searched once, in order; only pages are fetched, never images.
    const QStringList requests = store.requests();
    // 13 searches, one per checked row; no image path was fetched, and unchecked row 5's ISBN was
    // never sent.
    EXPECT_EQ(requests.filter(QStringLiteral("/SearchCorner/")).size(), 13);
    EXPECT_TRUE(requests.filter(QStringLiteral("/img/")).isEmpty());
    EXPECT_TRUE(requests.filter(QStringLiteral("9788900000001")).isEmpty());
}

TEST(SurveyWorker, CookiesOfTheSearchPageGoWithTheDetailPage)
{
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    PageLoader loader;
    QList<PageReply> replies;
    // Both pages go through one loader; the test expects the detail page's body to carry the
    // store's cookie mark, so cookies persist in the loader between requests.
    loader.get(QUrl(store.url(QStringLiteral("/SearchCorner/Search/List?isbn=9788936433598"))),
               [&](const PageReply &r) { replies << r; });
    ASSERT_TRUE(spinUntil([&] { return replies.size() == 1; }, kLimitMs));
    loader.get(QUrl(store.url(QStringLiteral("/Product/Goods/9788936433598"))),
               [&](const PageReply &r) { replies << r; });
    ASSERT_TRUE(spinUntil([&] { return replies.size() == 2; }, kLimitMs));
    EXPECT_TRUE(replies[1].body.contains("data-cookie=\"yes\""));
}

TEST(SurveyWorker, FailureEndsTheJobAndKeepsTheRowsWrittenSoFar)
{
    // Per the later case's own trace, --slow N makes the slow pages take N seconds, here 4, beyond
    // the one- and two-second time-outs below.
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("4")});
    ASSERT_TRUE(store.isRunning());
    const struct {
        const char *name;
        const char *isbn;
        int timeoutMs;
        const char *why; // in the failure's reason
    } cases[] = {
        {"a detail page past the time-out", "9791000000004", 1000, "seconds"},
        {"a search page past the time-out", "9791000000012", 1000, "seconds"},
        {"a search page that is a 404", "9791000000005", 30000, "404"},
        {"a detail page that cannot be parsed within the time-out", "9791000000013", 2000, "time limit"},
        {"a detail page cut off mid-transfer", "9791000000015", 30000, "/Product/Goods/9791000000015"},
        {"a detail page redirected to another host", "9791000000016", 30000, "another host"},
        {"a detail page redirected in a loop", "9791000000017", 30000, "redirect loop"},
        {"a search page redirected in a loop", "9791000000018", 30000, "redirect loop"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The failing row sits between two good ones: row 1 must end OK, rows 2 and 3 stay empty,
        // and only row 1 is reported.
        SurveyRun run(store, {{true, "9788936433598"}, {true, c.isbn}, {true, "9788936433599"}}, c.timeoutMs);
        run.start();
        ASSERT_TRUE(run.ended());
        EXPECT_EQ(run.finished, QStringList{TkyoboText_Thread::failedText()});
        EXPECT_EQ(run.cell(1, ColResult), QStringLiteral("OK"));
        EXPECT_EQ(run.cell(2, ColResult), QString());
        EXPECT_EQ(run.cell(3, ColResult), QString());
        EXPECT_EQ(run.progress, QList<int>{1});
        EXPECT_TRUE(run.worker->failureReason().contains(QString::fromLatin1(c.why)))
            << run.worker->failureReason().toStdString();
    }
}

TEST(SurveyWorker, PauseAndResumeNeitherSkipNorRepeatARow)
{
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    const QList<Book> books = {{true, "9788900000011"},
                               {true, "9788900000012"},
                               {true, "9788900000013"},
                               {true, "9788900000014"},
                               {true, "9788900000015"}};
    SurveyRun run(store, books);
    // The pause is asked for inside row 2's progress report, so the worker is held right after
    // writing row 2.
    run.host.onProgress = [&run](int row) {
        run.progress << row;
        if (row == 2)
            run.control->pause();
    };
    run.start();
    ASSERT_TRUE(spinUntil([&] { return run.progress.size() == 2; }, kLimitMs));
    // Gives a worker that failed to hold 400 ms to show further writes or requests.
    spinFor(400);
    // Held before its next grid access: nothing further was written, and nothing asked beyond the
    // search page of row 3, which went out with row 2's last page.
    EXPECT_EQ(run.progress, (QList<int>{1, 2}));
    EXPECT_EQ(run.cell(3, ColResult), QString());
    EXPECT_LE(store.requests().filter(QStringLiteral("9788900000013")).size(), 1);
    // No detail page of row 3 and no request of any kind for row 4 went out while paused.
    EXPECT_EQ(store.requests().filter(QStringLiteral("/Product/")).filter(QStringLiteral("9788900000013")).size(), 0);
    EXPECT_EQ(store.requests().filter(QStringLiteral("9788900000014")).size(), 0);
    run.control->resume();
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.progress, (QList<int>{1, 2, 3, 4, 5}));
    const QStringList searches = store.requests().filter(QStringLiteral("/SearchCorner/"));
    // After the resume, exactly five searches in row order, each with its own row's ISBN, so no
    // row was skipped or repeated.
    ASSERT_EQ(searches.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(searches[i].contains(QString::fromUtf8(books[i].isbn))) << i;
    EXPECT_EQ(run.finished, QStringList{TkyoboText_Thread::completedText()});
}

TEST(SurveyWorker, APauseWhileADetailPageIsOnItsWayHoldsTheNextSearchPageUntilResumed)
{
    // Row 1's detail page answers after a second.
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("1")});
    ASSERT_TRUE(store.isRunning());
    // The first ISBN is the slow detail page from the time-out case above; row 2 is unchecked, so
    // the next search is row 3's.
    SurveyRun run(store, {{true, "9791000000004"}, {false, "9788900000031"}, {true, "9788900000032"}});
    run.start();
    // Pauses only once row 1's detail page has been asked for, so the pause comes while that page
    // is on its way.
    ASSERT_TRUE(spinUntil([&] { return !store.requests().filter(QStringLiteral("/Product/")).isEmpty(); }, kLimitMs));
    run.control->pause();
    // The detail page has come meanwhile; the next checked row's search page has not been asked for.
    spinFor(1500);
    // Only row 1's search went out, and row 1 was not yet written.
    EXPECT_EQ(store.requests().filter(QStringLiteral("/SearchCorner/")).size(), 1);
    EXPECT_TRUE(run.progress.isEmpty());
    run.control->resume();
    ASSERT_TRUE(run.ended());
    // After the resume, row 1 is written and row 3 searched; unchecked row 2 is skipped.
    EXPECT_EQ(run.progress, (QList<int>{1, 3}));
    const QStringList searches = store.requests().filter(QStringLiteral("/SearchCorner/"));
    ASSERT_EQ(searches.size(), 2);
    EXPECT_TRUE(searches[1].contains(QStringLiteral("9788900000032")));
    EXPECT_EQ(run.cell(1, ColResult), QStringLiteral("OK"));
    EXPECT_EQ(run.cell(3, ColResult), QStringLiteral("OK"));
    EXPECT_EQ(run.finished, QStringList{TkyoboText_Thread::completedText()});
}

// A host that logs, in the order the GUI thread takes them, the pages asked for ("S" and the ISBN
// for a search page, "D" for a detail page) and the rows written ("W" and the row).
class LoggingHost : public TableSurveyHost
{
public:
    using TableSurveyHost::TableSurveyHost;
    // Events in the order the overridden calls run, before they are handed on to the base host.
    QStringList log;

    void loadPage(const QString &url, std::function<void(const PageReply &)> done) override
    {
        // A search URL is logged as S plus the first run of 13 digits in it; any other URL as D.
        log << (url.contains(QStringLiteral("/SearchCorner/"))
                    ? u'S' + QRegularExpression(QStringLiteral("\\d{13}")).match(url).captured()
                    : QStringLiteral("D"));
        TableSurveyHost::loadPage(url, std::move(done));
    }
    void write(int row, const RowWrites &writes) override
    {
        log << u'W' + QString::number(row);
        TableSurveyHost::write(row, writes);
    }
};

TEST(SurveyWorker, TheNextRowsSearchPageIsOnItsWayWhileARowIsReadAndTheOrderStays)
{
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    SurveyTable list;
    // Row 2 is unchecked, and 9790000000000 finds nothing in the fake store, so row 4 has no
    // detail page.
    for (const auto &[checked, isbn] : {std::pair{true, "9788900000041"}, std::pair{false, "9788900000042"},
                                        std::pair{true, "9788900000043"}, std::pair{true, "9790000000000"},
                                        std::pair{true, "9788900000044"}}) {
        QStringList cells(SurveyList::ColumnCount);
        cells[ColIsbn] = QString::fromLatin1(isbn);
        list.appendRow(cells, checked);
    }
    PageLoader loader;
    LoggingHost host(&list, &loader);
    auto control = std::make_shared<SurveyControl>();
    // A local worker is waited for through spinUntil only; it has no SurveyRun around it.
    TkyoboText_Thread worker(&host, control, SiteProfile::builtIn(), store.host());
    worker.start();
    ASSERT_TRUE(spinUntil([&] { return worker.isFinished(); }, kLimitMs));
    // The next checked row's search page is asked for before a row is written (while its last page
    // is read); still one page after the other, each row's search before its detail page, rows in
    // order, the unchecked row never asked.
    EXPECT_EQ(host.log, (QStringList{QStringLiteral("S9788900000041"), QStringLiteral("D"),
                                     QStringLiteral("S9788900000043"), QStringLiteral("W1"), QStringLiteral("D"),
                                     QStringLiteral("S9790000000000"), QStringLiteral("W3"),
                                     QStringLiteral("S9788900000044"), QStringLiteral("W4"), QStringLiteral("D"),
                                     QStringLiteral("W5")}));
    // Row 4 is NoResult, which is why the log shows no D between its search and W4.
    EXPECT_EQ(list.cell(4, ColResult), QStringLiteral("NoResult"));
    EXPECT_EQ(list.cell(5, ColResult), QStringLiteral("OK"));
}

TEST(SurveyWorker, StopWhilePausedOrDuringAPageWaitEndsAtOnceAndWritesNothingMore)
{
    // Slow pages take 20 seconds, far longer than any wait below.
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("20")});
    ASSERT_TRUE(store.isRunning());
    {
        SCOPED_TRACE("stop while paused");
        SurveyRun run(store, {{true, "9788900000021"}, {true, "9788900000022"}, {true, "9788900000023"}});
        // Pauses after every written row, so the job is held after row 1.
        run.host.onProgress = [&run](int row) {
            run.progress << row;
            run.control->pause();
        };
        run.start();
        ASSERT_TRUE(spinUntil([&] { return run.progress.size() == 1; }, kLimitMs));
        // Stop is given while paused; the job must end within 5 seconds.
        run.control->stop();
        ASSERT_TRUE(run.ended(5000));
        // A short wait, so a late write or finish report would show.
        spinFor(100);
        EXPECT_EQ(run.progress, QList<int>{1});
        EXPECT_EQ(run.cell(2, ColResult), QString());
        // A stopped job reports neither the completed nor the failed text.
        EXPECT_TRUE(run.finished.isEmpty());
    }
    {
        SCOPED_TRACE("stop while a page that takes 20 seconds is awaited");
        // 9791000000012 is the slow search page; with the 30-second time-out the worker is still
        // waiting on it when stopped.
        SurveyRun run(store, {{true, "9791000000012"}, {true, "9788900000024"}});
        run.start();
        spinFor(300);
        QElapsedTimer stopping;
        stopping.start();
        run.control->stop();
        // The abort ends the pending load, and the two calls together must end the job within 5
        // seconds.
        run.loader.abortAll();
        ASSERT_TRUE(run.ended(5000));
        EXPECT_LT(stopping.elapsed(), 5000);
        spinFor(100);
        EXPECT_TRUE(run.progress.isEmpty());
        EXPECT_EQ(run.cell(1, ColResult), QString());
        EXPECT_TRUE(run.finished.isEmpty());
    }
    {
        SCOPED_TRACE("stop while a page that takes a minute to parse is parsed");
        // 9791000000013 is the detail page that takes long to parse; the stop comes 500 ms after
        // it was asked for.
        SurveyRun run(store, {{true, "9791000000013"}, {true, "9788900000025"}});
        run.start();
        ASSERT_TRUE(spinUntil([&] { return !store.requests().filter(QStringLiteral("/Product/")).isEmpty(); },
                              kLimitMs));
        spinFor(500);
        run.control->stop();
        ASSERT_TRUE(run.ended(5000));
        spinFor(100);
        EXPECT_TRUE(run.progress.isEmpty());
        EXPECT_EQ(run.cell(1, ColResult), QString());
        EXPECT_TRUE(run.finished.isEmpty());
        // A stop during parsing is not reported as a failure.
        EXPECT_TRUE(run.worker->failureReason().isEmpty());
    }
}

} // namespace
