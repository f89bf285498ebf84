#pragma once

#include "pagereply.h"

#include <QObject>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Fetches single web pages with HTTP GET, on the thread it lives on, without blocking it: redirects
// on the page's own host are followed (one elsewhere, or a loop, is a failure), cookies are kept for
// the loader's life, nothing is taken from a cache, and only the page itself is fetched (no images,
// scripts or other parts of it). A page that has not arrived whole within the time limit, or grows
// past the size limit, is given up.
class PageLoader : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const PageReply &reply)>;

    explicit PageLoader(QObject *parent = nullptr);
    ~PageLoader() override;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }

    // Starts the request; `done` is called once, later, on this loader's thread (never from inside
    // get()). Requests still open when the loader goes are dropped without a call.
    void get(const QUrl &url, Done done);
    // The same with the caller's own headers: a request to a web service rather than for a page.
    void get(QNetworkRequest request, Done done);
    // Drops every open request; their callbacks are not called.
    void abortAll();

    static constexpr int DefaultTimeoutMs = 30000;
    // Real bookstore pages are under 1 MB; a page's parse costs about 55 times its size.
    static constexpr qint64 DefaultMaxBytes = qint64(4) * 1024 * 1024;

private:
    void finish(QNetworkReply *reply, const QString &failure);

    QNetworkAccessManager *m_manager;
    int m_timeoutMs = DefaultTimeoutMs;
    qint64 m_maxBytes = DefaultMaxBytes;
};
