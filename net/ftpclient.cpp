/*
 * Implements FtpClient over libcurl: one easy handle carries each request, and one multi handle
 * drives it and keeps the connection cached until close(). Every request goes in the same order.
 * prepare() resets the easy handle and sets the URL, login, TLS and timeout options. The request
 * then sets its own write callback. perform() wires the cancel flag into the progress callback and
 * calls drive(), which alternates curl_multi_perform and curl_multi_poll until the transfer ends.
 * Received bytes reach the caller's Sink through writeToSink, which also keeps the running count
 * handed to Progress.
 */
#include "net/ftpclient.h"

#include "net/ftplisting.h"

#include <QUrl>
#include <curl/curl.h>

namespace {

// The only instance lives as a function-local static in initCurlOnce, so global init runs when the
// first client is built and cleanup runs at program exit.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void initCurlOnce() { static CurlGlobal global; }

// Lives on the stack of list() or download() for one request; the sink and progress it points to
// belong to the caller.
struct DownloadContext {
    const FtpClient::Sink *sink = nullptr;
    const FtpClient::Progress *progress = nullptr;
    qint64 done = 0;
};

// libcurl write callback. A return other than size × count, here CURL_WRITEFUNC_ERROR when the
// sink answers false, aborts the transfer. Chunks of 16384 and 8000 bytes report progress 16384,
// then 24384.
size_t writeToSink(char *data, size_t size, size_t count, void *user)
{
    auto *context = static_cast<DownloadContext *>(user);
    const size_t bytes = size * count;
    if (!(*context->sink)(data, static_cast<qsizetype>(bytes)))
        return CURL_WRITEFUNC_ERROR;
    context->done += static_cast<qint64>(bytes);
    // The pointer may be set while the std::function is empty (the default {}), so both are
    // checked.
    if (context->progress && *context->progress)
        (*context->progress)(context->done);
    return bytes;
}

struct Watch {
    const std::atomic_bool *cancel = nullptr;
};

// Called often during a request: the place to break it off.
int watchTransfer(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *watch = static_cast<const Watch *>(user);
    // A non-zero return makes libcurl abort the request with CURLE_ABORTED_BY_CALLBACK.
    return watch->cancel && watch->cancel->load() ? 1 : 0;
}

// The default write callback, so a reply with no sink, such as during connectToServer, is dropped
// instead of going to libcurl's default output.
size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

} // namespace

// Either init may return null; every request checks both handles before using them.
FtpClient::FtpClient(Account account) : m_account(std::move(account))
{
    initCurlOnce();
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
}

FtpClient::~FtpClient() { close(); }

// Both pointers are nulled, so the destructor's call after an explicit close does nothing. Later
// requests fail at their null checks.
void FtpClient::close()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
    m_curl = nullptr;
    // The connection lives in the multi handle's cache: it ends here.
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM *>(m_multi));
    m_multi = nullptr;
}

QByteArray FtpClient::urlFor(const QString &remotePath) const
{
    QByteArray url = "ftp://" + QUrl::toAce(m_account.host);
    // toAce gives nothing for a host it does not take as a name; the host's raw UTF-8 is used
    // instead.
    if (url == "ftp://") // an address QUrl does not take as a name, such as 127.0.0.1
        url += m_account.host.toUtf8();
    url += ':' + QByteArray::number(m_account.port);
    // "/a b/c" splits into "", "a b", "c"; from index 1 each part is percent-encoded. A trailing
    // "/" leaves an empty last part, so "/x/" keeps its slash, which libcurl reads as a folder to
    // list.
    const QString absolute = remotePath.startsWith(QLatin1Char('/')) ? remotePath : QLatin1Char('/') + remotePath;
    const QStringList parts = absolute.split(QLatin1Char('/'));
    for (qsizetype i = 1; i < parts.size(); ++i)
        url += '/' + QUrl::toPercentEncoding(parts[i]);
    return url;
}

void FtpClient::prepare(const QByteArray &url)
{
    CURL *curl = static_cast<CURL *>(m_curl);
    // A reset keeps the open connection and the TLS session; only the options start afresh.
    curl_easy_reset(curl);
    // Clearing the first byte lets perform() tell whether this request wrote a message into the
    // buffer.
    m_errorBuffer[0] = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // libcurl copies string options, so the temporary byte arrays may end with the statement.
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    // TLS is used when the server offers it; otherwise the session stays plain FTP.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, CURLUSESSL_TRY);
    if (!m_account.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_account.caFile.toLocal8Bit().constData());
    // One CWD to the whole folder path, then the command on the file.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, CURLFTPMETHOD_SINGLECWD);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_account.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(m_account.stallSeconds));
    // Together with the next line, a transfer below 1 byte per second for stallSeconds is aborted.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_account.stallSeconds));
    // No signals for timeouts, which libcurl needs when used outside the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // Turns on the xferinfo callback, which carries the cancel check.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watchTransfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
}

bool FtpClient::perform(int *code)
{
    CURL *curl = static_cast<CURL *>(m_curl);
    // The Watch on the stack outlives the request because drive() runs it to its end before
    // returning.
    Watch watch{m_cancel};
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    // A flag already set fails the request before any traffic, with the abort code.
    const CURLcode result = m_cancel && m_cancel->load() ? CURLE_ABORTED_BY_CALLBACK : static_cast<CURLcode>(drive());
    *code = result;
    if (result == CURLE_OK) {
        m_error.clear();
        return true;
    }
    // The specific text libcurl left in the buffer is preferred over the generic text for the
    // code.
    m_error = m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer) : QString::fromUtf8(curl_easy_strerror(result));
    return false;
}

int FtpClient::drive()
{
    CURL *curl = static_cast<CURL *>(m_curl);
    CURLM *multi = static_cast<CURLM *>(m_multi);
    // The handle is added for each request and removed after it, leaving the connection in the
    // multi handle's cache.
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running) {
        // Two passes before every wait: a pass that moves the transfer into a new state may leave
        // it there without looking at what has already arrived for that state (the EPSV answer),
        // and nothing on the sockets would wake the wait for it. The second pass takes it on.
        CURLMcode status = curl_multi_perform(multi, &running);
        if (status == CURLM_OK && running)
            status = curl_multi_perform(multi, &running);
        if (status != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running)
            break;
        long timeout = -1;
        curl_multi_timeout(multi, &timeout);
        // libcurl's suggested wait is capped at kLongestWaitMs, and "no timeout known" (-1) takes
        // the cap too. For example, 1000 ms becomes 20 ms and 5 ms stays 5 ms.
        const int wait = timeout < 0 || timeout > kLongestWaitMs ? kLongestWaitMs : static_cast<int>(timeout);
        if (curl_multi_poll(multi, nullptr, 0, wait, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    int queued = 0;
    // Only this handle's DONE message sets the result. Without one the result stays as the loop
    // left it: OK, or the failed-init code after a multi error.
    while (CURLMsg *message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
            result = message->data.result;
    curl_multi_remove_handle(multi, curl);
    return static_cast<int>(result);
}

bool FtpClient::connectToServer()
{
    if (!m_curl || !m_multi) {
        m_error = QStringLiteral("libcurl could not be started");
        return false;
    }
    prepare(urlFor(QStringLiteral("/")));
    // NOBODY on the root URL makes the request connect and log in without fetching a listing.
    curl_easy_setopt(static_cast<CURL *>(m_curl), CURLOPT_NOBODY, 1L);
    int code = 0;
    return perform(&code);
}

bool FtpClient::list(const QString &folder, QList<FtpItem> *items, QStringList *unreadable)
{
    items->clear();
    if (!m_curl || !m_multi)
        return false;
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The LIST reply is read line by line here, so that one line no parser knows costs that entry
    // only, not the folder.
    QByteArray text;
    bool tooLong = false;
    const Sink collect = [&](const char *data, qsizetype size) {
        // Checked before appending. Answering false makes writeToSink report a write error, which
        // aborts the transfer.
        tooLong = text.size() + size > kLongestListing;
        if (!tooLong)
            text.append(data, size);
        return !tooLong;
    };
    DownloadContext context{&collect, nullptr, 0};
    prepare(urlFor(path));
    CURL *curl = static_cast<CURL *>(m_curl);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context);
    int code = 0;
    if (!perform(&code)) {
        if (tooLong)
            m_error = QStringLiteral("%1: the listing is longer than %2 bytes").arg(path).arg(kLongestListing);
        return false;
    }
    *items = FtpListing::parse(text, unreadable);
    return true;
}

bool FtpClient::download(const QString &remotePath, const Sink &sink, const Progress &progress, qint64 knownSize)
{
    if (!m_curl || !m_multi)
        return false;
    DownloadContext context{&sink, &progress, 0};
    prepare(urlFor(remotePath));
    CURL *curl = static_cast<CURL *>(m_curl);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context);
    if (knownSize >= 0)
        curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    int code = 0;
    return perform(&code);
}
