#pragma once

#include "net/ftpitem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// A blocking FTP client over libcurl: one control connection, kept open between requests, passive
// data connections over IPv4, TLS (explicit, AUTH TLS) whenever the server offers it, plain FTP
// otherwise. The server's certificate is checked like any TLS peer's. Remote paths are absolute
// from the account's home ("/", "/data/list.txt"). Listings are read line by line (FtpListing), in
// the Unix style and the DOS/IIS style. Call it from one thread at a time.
//
// Requests run through a multi handle of its own, which keeps the connection between them, rather
// than through curl_easy_perform: libcurl before 8.4.0 (Debian 12 ships 7.88.1) parks an FTP
// transfer whose EPSV/PASV answer has already been read until its next wake-up, which
// curl_easy_perform sets a second away. Our loop takes a second pass at once after every pass and
// never sleeps longer than kLongestWaitMs, so such a transfer goes on at once.
class FtpClient
{
public:
    struct Account {
        QString host;
        int port = 21;
        QString user;
        QString password;
        QString caFile; // certificates to trust besides the system's; empty for none
        int connectTimeoutSeconds = 60;
        int stallSeconds = 60; // a connection that moves nothing this long is given up
    };

    // Receives the bytes of a download as they arrive; answering false aborts the transfer.
    using Sink = std::function<bool(const char *data, qsizetype size)>;
    // Told the number of bytes of the current transfer so far.
    using Progress = std::function<void(qint64 done)>;

    // A listing longer than this is no mirror's: the request fails.
    static constexpr qsizetype kLongestListing = 64 * 1024 * 1024;
    // The longest the transfer loop waits for the network before it looks at the transfer again.
    static constexpr int kLongestWaitMs = 20;

    explicit FtpClient(Account account);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Connects and logs in. False on any failure; errorString() says why.
    bool connectToServer();
    // Lists a folder ("/" or "/a/b/"). An empty folder gives an empty list. Lines that could not be
    // read go to `unreadable` (when given); the other entries are listed all the same.
    bool list(const QString &folder, QList<FtpItem> *items, QStringList *unreadable = nullptr);
    // Downloads one file into sink; progress (optional) follows the bytes received. A caller that
    // knows the file's size from its listing, and checks what it received against it, passes it
    // as knownSize: the SIZE request, a round trip per file, is then left out.
    bool download(const QString &remotePath, const Sink &sink, const Progress &progress = {}, qint64 knownSize = -1);
    // Ends the session.
    void close();

    QString errorString() const { return m_error; }
    // While the flag is set, every running and later request fails at once.
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }

    // "ftp://host:port/a%20b/c" for the remote path "/a b/c" (a path without the leading "/" is taken as one with it).
    QByteArray urlFor(const QString &remotePath) const;

private:
    void prepare(const QByteArray &url);
    bool perform(int *code);
    // Runs the prepared request to its end through the multi handle; the CURLcode.
    int drive();

    Account m_account;
    void *m_curl = nullptr;
    void *m_multi = nullptr;
    QString m_error;
    const std::atomic_bool *m_cancel = nullptr;
    char m_errorBuffer[256] = {};
};
