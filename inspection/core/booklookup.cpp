/*
 * Turns a scanned text or a title into a request to the item-lookup service, and turns what the
 * web client brings back into a LookupResult. LookupBook and SearchTitle build the URL from the
 * ApiHost and ApiKey settings and hand it to ask. ask either answers through a zero-delay timer
 * (invalid URL or no key) or sends the request through the object's one PageLoader with the
 * timeout from the settings, whose callback passes the reply through resultOf. m_running counts
 * lookups from ask until their answer, and lookupAndWait wraps LookupBook in a local event loop.
 */
#include "inspection/core/booklookup.h"

#include "inspection/core/itemlookuprequest.h"
#include "inspection/core/itemlookupxml.h"
#include "net/pageloader.h"
#include "shell/core/settings.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

// The charset parameter of a Content-Type header, empty when it names none.
QByteArray charsetOf(const QByteArray &contentType)
{
    // The value may be quoted, and the capture stops at the first character outside letters,
    // digits and ._:- so a closing quote or a following semicolon is left out; for example,
    // text/xml; Charset = "EUC-KR" gives EUC-KR.
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9._:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

// A network error's own words without the request URL, which carries the API key.
QString withoutSecret(QString text, const QString &key)
{
    if (!key.isEmpty()) {
        text.replace(key, QStringLiteral("********"));
        // The error text may quote the URL with the key percent-encoded, so both forms of the key
        // are masked.
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(key)), QStringLiteral("********"));
    }
    return text;
}

// The book, or why there is none, from what the web client brought back.
LookupResult resultOf(const PageReply &reply, const QString &isbn, const QString &key, int timeoutSeconds)
{
    // The ISBN is set first so that every failure branch names what was asked; the read branch
    // replaces the whole result with its own.
    LookupResult result;
    result.isbn = isbn;
    using Failure = PageReply::Failure;
    switch (reply.failure) {
    case Failure::TooLarge:
        result.status = LookupResult::Status::BadReply;
        result.detail = QStringLiteral("a reply larger than %1 bytes").arg(BookLookup::MaxReplyBytes);
        break;
    case Failure::TimedOut: result.status = LookupResult::Status::TimedOut; break;
    case Failure::Redirect:
        result.status = LookupResult::Status::HttpError;
        result.detail = reply.error;
        break;
    case Failure::NoConnection:
        result.status = LookupResult::Status::NoConnection;
        result.detail = withoutSecret(reply.error, key);
        break;
    case Failure::Broken:
        result.status = LookupResult::Status::BadReply;
        result.detail = withoutSecret(reply.error, key);
        break;
    case Failure::None:
        // With no transport failure, any status of 400 or more is an HTTP error; trimmed drops the
        // trailing space when the reason is empty, so status 404 with no reason gives "HTTP 404".
        if (reply.status >= 400) {
            result.status = LookupResult::Status::HttpError;
            result.detail = QStringLiteral("HTTP %1 %2").arg(reply.status).arg(reply.reason).trimmed();
        } else {
            result = ItemLookupXml::read(reply.body, isbn, charsetOf(reply.contentType));
        }
        break;
    }
    // Set after the switch because the read branch has replaced the result wholesale.
    result.timeoutSeconds = timeoutSeconds;
    return result;
}

} // namespace

BookLookup::BookLookup(QObject *parent) : QObject(parent), m_loader(new PageLoader(this))
{
    m_loader->setMaxBytes(MaxReplyBytes);
}

BookLookup::~BookLookup() = default;

void BookLookup::LookupBook(const QString &scanned, Done done)
{
    const Settings &settings = Settings::instance();
    const QString isbn = ItemLookupRequest::isbnFor(scanned);
    ask(ItemLookupRequest::url(settings.value(Settings::Key::ApiHost), settings.value(Settings::Key::ApiKey), isbn),
        isbn, std::move(done));
}

void BookLookup::SearchTitle(const QString &title, Done done)
{
    const Settings &settings = Settings::instance();
    ask(ItemLookupRequest::searchUrl(settings.value(Settings::Key::ApiHost), settings.value(Settings::Key::ApiKey),
                                     title),
        title, std::move(done));
}

void BookLookup::ask(const QUrl &url, const QString &asked, Done done)
{
    const Settings &settings = Settings::instance();
    const QString key = settings.value(Settings::Key::ApiKey);
    // A setting of 0 or a negative one gives 1 second, which the loader gets as 1000 ms.
    const int timeoutSeconds = std::max(1, settings.intValue(Settings::Key::LookupTimeoutSeconds));
    // Counted before either branch, and both the deferred answer and the loader callback decrement
    // it just before calling done, so isRunning holds until the answer is given.
    ++m_running;
    // Without a key the service refuses every request: none is sent.
    const bool keySet = !key.trimmed().isEmpty();
    if (!url.isValid() || !keySet) {
        LookupResult result;
        result.isbn = asked;
        result.timeoutSeconds = timeoutSeconds;
        // An invalid URL with a key set is reported as NoConnection naming the ApiHost value; a
        // blank key is reported as NotSetUp naming ApiKey.
        result.status = keySet ? LookupResult::Status::NoConnection : LookupResult::Status::NotSetUp;
        result.detail = keySet ? QStringLiteral("ApiHost \"%1\"").arg(settings.value(Settings::Key::ApiHost))
                               : QStringLiteral("ApiKey");
        // Answer later, as for every other lookup.
        QTimer::singleShot(0, this, [this, done = std::move(done), result] {
            --m_running;
            done(result);
        });
        return;
    }
    // The loader is shared, so the time limit is set again before each request from the setting
    // read for this lookup.
    m_loader->setTimeoutMs(timeoutSeconds * 1000);
    m_loader->get(ItemLookupRequest::request(url),
                  [this, done = std::move(done), asked, key, timeoutSeconds](const PageReply &reply) {
                      --m_running;
                      // The key travels in the callback so that resultOf can mask it in the error
                      // texts.
                      done(resultOf(reply, asked, key, timeoutSeconds));
                  });
}

LookupResult BookLookup::lookupAndWait(const QString &scanned)
{
    std::optional<LookupResult> result;
    QEventLoop loop;
    // The callback holds references to result and loop, which live until exec returns, and exec
    // returns only after the callback has called quit.
    LookupBook(scanned, [&](const LookupResult &r) {
        result = r;
        loop.quit();
    });
    // The callback never comes from inside LookupBook, and the web client always answers: its
    // time limit ends every request.
    loop.exec();
    // If the loop ends without the callback having run, a default LookupResult is returned.
    return result.value_or(LookupResult());
}
