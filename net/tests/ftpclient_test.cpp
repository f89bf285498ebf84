/*
 * Tests the FTP client against a local FTP mirror server: how paths become URLs, listings in Unix
 * and DOS styles, downloads that complete, break, are refused or are cancelled, failed logins, and
 * TLS with certificate checking. The tests built on the fixture skip when the mirror is not
 * available. Each test lays out its files in a named mirror, gets its login from account(), then
 * lists or fetches through one connected client session. fetch collects a download into a byte
 * array and reports success through a flag.
 */
#include "net/ftpclient.h"

#include "testsupport/ftpmirror.h"
#include "testsupport/hosttools.h"
#include "testsupport/qtprinters.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A symbolic link in the server's tree. The Windows build's tests run under Wine, where QFile::link
// makes a shortcut file (.lnk): there the build machine's ln makes it.
bool symlink(const QString &target, const QString &link)
{
    // Outside Wine, Qt makes a real symbolic link. Under Wine, the host's /bin/ln -s is run
    // instead, with both paths turned into host paths by hostPath.
    if (!runsUnderWine())
        return QFile::link(target, link);
    HostProcess ln;
    ln.start(QStringLiteral("/bin/ln"), {QStringLiteral("-s"), hostPath(target), hostPath(link)});
    // The link counts as made only when ln finishes within 10 seconds and exits with 0. A time-out
    // or any other exit code returns false, which the listing test asserts on.
    return ln.waitForFinished(10000) && ln.exitCode() == 0;
}

// Builds the login for the mirror on the loopback address. The port defaults to the mirror's plain
// port; the tests pass 1 for a closed port or the TLS port instead. Both time limits are set to 10
// seconds, so a hung server fails a test rather than stalling it.
FtpClient::Account account(const FtpMirror &mirror, int port = FtpMirror::port())
{
    FtpClient::Account a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = port;
    a.user = mirror.user();
    a.password = FtpMirror::password();
    a.connectTimeoutSeconds = 10;
    a.stallSeconds = 10;
    return a;
}

// The sink appends each chunk and returns true so the transfer goes on. No progress callback is
// given, and knownSize -1 leaves the size unknown. The bytes received so far are returned even
// when *ok is false, and the cut-transfer check relies on that.
QByteArray fetch(FtpClient &client, const QString &path, bool *ok, qint64 knownSize = -1)
{
    QByteArray data;
    *ok = client.download(
        path,
        [&](const char *d, qsizetype n) {
            data.append(d, n);
            return true;
        },
        {}, knownSize);
    return data;
}

class FtpClientTest : public ::testing::Test
{
protected:
    // Skips the test, with the mirror's own reason, when no mirror server can be used.
    void SetUp() override
    {
        if (!FtpMirror::available())
            GTEST_SKIP() << FtpMirror::skipReason().toStdString();
    }
};

// Needs no server, because urlFor only builds text. The cases show the rules: "/" stays a single
// slash, and a path without a leading slash gets one. Blanks, %, #, ? and ; inside a segment are
// percent-escaped while the slashes between segments are kept. Korean names go out as UTF-8
// escapes.
TEST(FtpClientUrl, EscapesEveryPathSegment)
{
    FtpClient client({QStringLiteral("127.0.0.1"), 18094, {}, {}, {}, 60, 60});
    EXPECT_EQ(client.urlFor(QStringLiteral("/")), QByteArray("ftp://127.0.0.1:18094/"));
    EXPECT_EQ(client.urlFor(QStringLiteral("data/x")), QByteArray("ftp://127.0.0.1:18094/data/x"));
    EXPECT_EQ(client.urlFor(QStringLiteral("/a b/%#?;x")), QByteArray("ftp://127.0.0.1:18094/a%20b/%25%23%3F%3Bx"));
    EXPECT_EQ(client.urlFor(QStringLiteral("/자료/목록.txt")),
              QByteArray("ftp://127.0.0.1:18094/%EC%9E%90%EB%A3%8C/%EB%AA%A9%EB%A1%9D.txt"));
}

// The same tree read from Unix-style and from DOS/IIS-style listing lines.
TEST_F(FtpClientTest, ListsFilesFoldersAndOtherKindsInBothListingStyles)
{
    // Each round gets a fresh mirror. The DOS round makes no link, so 4 items are expected, and
    // permissions stay -1 because DOS lines carry none. The Unix round adds the symbolic link,
    // which makes 5 items, and the link is of Kind::Other.
    for (bool dos : {false, true}) {
        SCOPED_TRACE(dos ? "DOS listing" : "Unix listing");
        FtpMirror mirror(QStringLiteral("net-list"));
        mirror.put(QStringLiteral("Quenda"), QByteArray(1234, 'q'));
        mirror.put(QStringLiteral("a b.txt"), "x");
        mirror.put(QStringLiteral("data/list.txt"), "hello");
        mirror.mkdir(QStringLiteral("empty"));
        if (dos)
            mirror.useDosListing();
        else
            ASSERT_TRUE(symlink(mirror.home() + QStringLiteral("/Quenda"), mirror.home() + QStringLiteral("/link")));
        FtpClient client(account(mirror));
        ASSERT_TRUE(client.connectToServer()) << client.errorString().toStdString();

        QList<FtpItem> items;
        ASSERT_TRUE(client.list(QStringLiteral("/"), &items)) << client.errorString().toStdString();
        // Indexed by name, so the checks do not depend on the order in which the server lists
        // entries.
        QMap<QString, FtpItem> byName;
        for (const FtpItem &item : items)
            byName.insert(item.name, item);
        EXPECT_EQ(byName.value(QStringLiteral("Quenda")).kind, FtpItem::Kind::File);
        EXPECT_EQ(byName.value(QStringLiteral("Quenda")).size, 1234);
        EXPECT_EQ(byName.value(QStringLiteral("a b.txt")).size, 1);
        EXPECT_EQ(byName.value(QStringLiteral("data")).kind, FtpItem::Kind::Directory);
        EXPECT_EQ(byName.value(QStringLiteral("empty")).kind, FtpItem::Kind::Directory);
        if (dos) {
            EXPECT_EQ(items.size(), 4);
            EXPECT_EQ(byName.value(QStringLiteral("Quenda")).permissions, -1);
        } else {
            EXPECT_EQ(items.size(), 5);
            EXPECT_EQ(byName.value(QStringLiteral("link")).kind, FtpItem::Kind::Other);
            EXPECT_EQ(byName.value(QStringLiteral("Quenda")).permissions & 0600, 0600);
        }

        // The same items list is reused here. The size checks need each list call to replace its
        // contents rather than append to them.
        ASSERT_TRUE(client.list(QStringLiteral("/data/"), &items));
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].name, QStringLiteral("list.txt"));
        EXPECT_EQ(items[0].size, 5);
        EXPECT_TRUE(client.list(QStringLiteral("/empty/"), &items)) << client.errorString().toStdString();
        EXPECT_TRUE(items.isEmpty());
        // A missing directory must fail and must leave an error text behind.
        EXPECT_FALSE(client.list(QStringLiteral("/missing/"), &items));
        EXPECT_FALSE(client.errorString().isEmpty());
    }
}

TEST_F(FtpClientTest, DownloadsWholeFilesAndReportsBrokenOrRefusedTransfers)
{
    FtpMirror mirror(QStringLiteral("net-get"));
    // 3 MiB plus 7 bytes is odd, so it is no multiple of any power-of-two buffer size. The pattern
    // i * 31 % 251 varies the bytes, so a dropped or reordered chunk changes the data.
    QByteArray big(3 * 1024 * 1024 + 7, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 % 251);
    mirror.put(QStringLiteral("big.bin"), big);
    mirror.put(QStringLiteral("sub dir/한글 #1.txt"), "korean");
    mirror.put(QStringLiteral("cut.bin"), big);
    mirror.put(QStringLiteral("denied.bin"), "secret");
    // cut.bin holds the same data, but the mirror breaks its transfers, and denied.bin's transfers
    // are refused. Both must fail without ending the session.
    mirror.cutTransfers({QStringLiteral("cut.bin")});
    mirror.denyTransfers({QStringLiteral("denied.bin")});
    // With the size unknown libcurl asks the server for it; a caller that knows it from the
    // listing spares that request, and a broken transfer must fail all the same.
    for (bool sizeKnown : {false, true}) {
        SCOPED_TRACE(sizeKnown ? "size known" : "size asked");
        // Gives the true size in the size-known round and -1 in the other, so every fetch below is
        // run both ways.
        const auto size = [&](qint64 known) { return sizeKnown ? known : qint64(-1); };
        FtpClient client(account(mirror));
        ASSERT_TRUE(client.connectToServer());

        bool ok = false;
        qint64 lastProgress = 0;
        QByteArray data;
        ok = client.download(
            QStringLiteral("/big.bin"),
            [&](const char *d, qsizetype n) {
                data.append(d, n);
                return true;
            },
            [&](qint64 done) { lastProgress = done; }, size(big.size()));
        EXPECT_TRUE(ok) << client.errorString().toStdString();
        EXPECT_EQ(data, big);
        // The last progress report must equal the whole size, 3145735 bytes.
        EXPECT_EQ(lastProgress, big.size());
        EXPECT_EQ(fetch(client, QStringLiteral("/sub dir/한글 #1.txt"), &ok, size(6)), QByteArray("korean"));
        EXPECT_TRUE(ok);

        data = fetch(client, QStringLiteral("/cut.bin"), &ok, size(big.size()));
        EXPECT_FALSE(ok);
        EXPECT_FALSE(client.errorString().isEmpty());
        // Part of cut.bin may have arrived, but never all of it.
        EXPECT_LT(data.size(), big.size());
        fetch(client, QStringLiteral("/denied.bin"), &ok, size(6));
        EXPECT_FALSE(ok);
        fetch(client, QStringLiteral("/missing.bin"), &ok, size(10));
        EXPECT_FALSE(ok);
        // The session goes on after each failure.
        EXPECT_EQ(fetch(client, QStringLiteral("/sub dir/한글 #1.txt"), &ok, size(6)), QByteArray("korean"));
        EXPECT_TRUE(ok);
    }

    FtpClient client(account(mirror));
    ASSERT_TRUE(client.connectToServer());
    bool ok = false;
    // A sink that refuses more data stops the transfer.
    EXPECT_FALSE(client.download(QStringLiteral("/big.bin"), [](const char *, qsizetype) { return false; }));
    // The flag is passed by pointer and is already true before the call, so even the six-byte
    // download must fail.
    std::atomic_bool cancel{true};
    client.setCancelFlag(&cancel);
    fetch(client, QStringLiteral("/sub dir/한글 #1.txt"), &ok);
    EXPECT_FALSE(ok);
}

TEST_F(FtpClientTest, RefusesWrongPasswordsAndClosedPorts)
{
    FtpMirror mirror(QStringLiteral("net-login"));
    // There are three separate refusals: a wrong password, an unknown user, and port 1, where no
    // server listens. connectToServer must return false for each of them.
    FtpClient::Account wrong = account(mirror);
    wrong.password = QStringLiteral("not-the-password");
    FtpClient refused(wrong);
    EXPECT_FALSE(refused.connectToServer());
    EXPECT_FALSE(refused.errorString().isEmpty());

    FtpClient::Account nobody = account(mirror);
    nobody.user = QStringLiteral("no-such-account");
    EXPECT_FALSE(FtpClient(nobody).connectToServer());

    FtpClient closed(account(mirror, 1));
    EXPECT_FALSE(closed.connectToServer());
}

TEST_F(FtpClientTest, UsesTlsWhenTheServerOffersItAndChecksItsCertificate)
{
    // A TLS port of 0 is taken to mean that no TLS server was started.
    if (!FtpMirror::tlsPort())
        GTEST_SKIP() << "the local TLS FTP server is not running (QUENDA_TEST_FTPS_PORT unset)";
    // Under Wine the certificate is checked and the control connection works, but every data
    // connection over TLS ends in "Failure when receiving data from the peer".
    if (runsUnderWine())
        GTEST_SKIP() << "under Wine, schannel (secur32, over GnuTLS) breaks FTP data connections over TLS";
    FtpMirror mirror(QStringLiteral("net-tls"));
    mirror.put(QStringLiteral("data/list.txt"), "over tls");

    // This client trusts the mirror's certificate authority file. The untrusted client below uses
    // the same TLS port without caFile and must be refused.
    FtpClient::Account trusted = account(mirror, FtpMirror::tlsPort());
    trusted.caFile = FtpMirror::tlsCa();
    // That server takes nothing but TLS, on the control and the data connections: what arrives
    // came over TLS.
    FtpClient client(trusted);
    ASSERT_TRUE(client.connectToServer()) << client.errorString().toStdString();
    QList<FtpItem> items;
    ASSERT_TRUE(client.list(QStringLiteral("/data/"), &items)) << client.errorString().toStdString();
    ASSERT_EQ(items.size(), 1);
    bool ok = false;
    EXPECT_EQ(fetch(client, QStringLiteral("/data/list.txt"), &ok), QByteArray("over tls"));
    EXPECT_TRUE(ok) << client.errorString().toStdString();

    // A server without TLS is still spoken to.
    FtpClient plain(account(mirror));
    // The plain port of the same mirror must still accept a connection.
    ASSERT_TRUE(plain.connectToServer());

    // A certificate nobody vouches for is refused, not silently accepted.
    FtpClient untrusted(account(mirror, FtpMirror::tlsPort()));
    EXPECT_FALSE(untrusted.connectToServer());
}

} // namespace
