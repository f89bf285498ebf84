// The page loader against the fake bookstore: redirects, error statuses, time-out, size limit.
#include "testsupport/fakebookstore.h"
#include "testsupport/spinuntil.h"

#include "net/pageloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"
#include <memory>
#include <optional>

namespace {

// The loader needs an event loop on this thread. The application object is never destroyed: at
// exit it would go after Qt's own globals, which the network classes still use.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "net_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

PageReply fetch(PageLoader &loader, const QUrl &url)
{
    std::optional<PageReply> reply;
    loader.get(url, [&reply](const PageReply &r) { reply = r; });
    EXPECT_TRUE(spinUntil([&] { return reply.has_value(); }, 30000)) << url.toString().toStdString();
    return reply.value_or(PageReply());
}

TEST(PageLoader, FetchesPagesFollowsRedirectsAndKeepsErrorPages)
{
    ensureApplication();
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    PageLoader loader;

    PageReply r = fetch(loader, QUrl(store.url(QStringLiteral("/Product/Redirect/9788936433598"))));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.url.path(), QStringLiteral("/Product/Goods/9788936433598"));
    EXPECT_EQ(r.contentType, QByteArray("text/html; charset=utf-8"));

    r = fetch(loader, QUrl(store.url(QStringLiteral("/nowhere"))));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_TRUE(r.body.contains("html"));

    r = fetch(loader, QUrl(store.url(QStringLiteral("/Product/Goods/9791000000007"))));
    EXPECT_TRUE(r.ok);
    EXPECT_GT(r.body.size(), 2000000);
}

TEST(PageLoader, NoPageArrivesPastTheTimeLimitSizeLimitOrForOtherSchemes)
{
    ensureApplication();
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("10")});
    ASSERT_TRUE(store.isRunning());
    PageLoader loader;
    loader.setTimeoutMs(700);
    QElapsedTimer timer;
    timer.start();
    PageReply r = fetch(loader, QUrl(store.url(QStringLiteral("/Product/Goods/9791000000004"))));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, PageReply::Failure::TimedOut);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_LT(timer.elapsed(), 5000);

    loader.setTimeoutMs(30000);
    loader.setMaxBytes(1000000);
    r = fetch(loader, QUrl(store.url(QStringLiteral("/Product/Goods/9791000000007"))));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, PageReply::Failure::TooLarge);

    r = fetch(loader, QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, PageReply::Failure::Broken);
    EXPECT_TRUE(r.body.isEmpty());

    // Port 1 on this machine has no server.
    r = fetch(loader, QUrl(QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, PageReply::Failure::NoConnection);

    // Without a limit of its own, a loader takes no page of a size real pages never reach (under
    // 1 MB): its parse would cost about 55 times that.
    FakeBookstore bloated({QStringLiteral("--pad"), QStringLiteral("5000000")});
    ASSERT_TRUE(bloated.isRunning());
    PageLoader plain;
    r = fetch(plain, QUrl(bloated.url(QStringLiteral("/Product/Goods/9788936433598"))));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("larger than"))) << r.error.toStdString();
}

TEST(PageLoader, BrokenTransfersAndRedirectsAwayOrInALoopBringNoPage)
{
    ensureApplication();
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    PageLoader loader;
    const struct {
        const char *name;
        const char *path;
        const char *why;
        PageReply::Failure failure;
    } cases[] = {
        {"100,000 bytes announced, 512 sent", "/Product/Goods/9791000000015", "", PageReply::Failure::NoConnection},
        {"a redirect to another host", "/Product/Away/9788936433598", "redirected to another host: http://localhost:",
         PageReply::Failure::Redirect},
        {"redirects back and forth", "/Product/Loop/9788936433598", "redirect loop", PageReply::Failure::Redirect},
        {"a search page redirected to itself", "/SearchCorner/Search/List?isbn=9791000000018", "redirect loop",
         PageReply::Failure::Redirect},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PageReply r = fetch(loader, QUrl(store.url(QString::fromLatin1(c.path))));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.why))) << r.error.toStdString();
    }
    // A redirect to https on a server that speaks no TLS: the failed handshake is told (the words
    // are the TLS library's), not a redirect loop after one redirect.
    const PageReply tls = fetch(loader, QUrl(store.url(QStringLiteral("/Product/ToTls/9788936433598"))));
    EXPECT_FALSE(tls.ok);
    EXPECT_NE(tls.failure, PageReply::Failure::Redirect);
    EXPECT_FALSE(tls.error.isEmpty());
    EXPECT_FALSE(tls.error.contains(QStringLiteral("redirect"))) << tls.error.toStdString();
    // The other host was never asked.
    EXPECT_EQ(store.requests().filter(QStringLiteral("/Product/Goods/9788936433598")).size(), 0);
}

TEST(PageLoader, AbortedRequestsAreNotAnswered)
{
    ensureApplication();
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("10")});
    ASSERT_TRUE(store.isRunning());
    PageLoader loader;
    bool answered = false;
    loader.get(QUrl(store.url(QStringLiteral("/Product/Goods/9791000000004"))),
               [&](const PageReply &) { answered = true; });
    spinFor(200);
    loader.abortAll();
    spinFor(300);
    EXPECT_FALSE(answered);
}

} // namespace
