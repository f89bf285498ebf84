// Which redirects keep a request on the host it was sent to.
#include "net/redirectguard.h"

#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// staysOn accepts only the same host, compared without case, on the same effective port, so no
// port and :80 match for http. It may go up from http to https only when both use their default
// ports, and never down. Other schemes, other hosts, look-alike longer hosts and another name for
// the same address all fail.
TEST(RedirectGuard, OnlyTheOriginsHostAndPortCount)
{
    const struct {
        const char *origin;
        const char *target;
        bool stays;
    } cases[] = {
        {"http://shop.example/a", "http://shop.example/b?x=1", true},
        {"http://shop.example/a", "http://SHOP.example:80/b", true},
        {"http://shop.example/a", "https://shop.example/b", true}, // up to https on its own port
        {"http://shop.example/a", "http://shop.example:8080/b", false},
        {"http://shop.example:8080/a", "http://shop.example:8080/b", true},
        {"http://shop.example:8080/a", "http://shop.example/b", false},
        {"http://shop.example:8080/a", "https://shop.example/b", false},
        {"https://shop.example/a", "http://shop.example/b", false}, // never down to http
        {"http://shop.example/a", "http://other.example/b", false},
        {"http://shop.example/a", "http://shop.example.other.example/b", false},
        {"http://127.0.0.1:5000/a", "http://localhost:5000/b", false},
        {"http://shop.example/a", "ftp://shop.example/b", false},
        {"http://shop.example/a", "file:///etc/passwd", false},
    };
    // Each failure prints both addresses.
    for (const auto &c : cases)
        EXPECT_EQ(RedirectGuard::staysOn(QUrl(QString::fromLatin1(c.origin)), QUrl(QString::fromLatin1(c.target))),
                  c.stays)
            << c.origin << " -> " << c.target;
}

} // namespace
