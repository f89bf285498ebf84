/*
 * Builds the lookup and search requests. trimScan and isbnFor turn a scan into the ISBN asked for.
 * url and searchUrl percent-encode the key and the item into a query on a checked host. request
 * wraps the URL with the fixed headers.
 */
#include "inspection/core/itemlookuprequest.h"

#include "records/textutils.h"

#include <QRegularExpression>

QString ItemLookupRequest::trimScan(const QString &scanned)
{
    qsizetype begin = 0;
    qsizetype end = scanned.size();
    // Every character up to U+0020 counts as blank, so tabs and a trailing CR or LF go too; a
    // non-breaking space stays.
    while (begin < end && scanned[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && scanned[end - 1].unicode() <= u' ')
        --end;
    return scanned.mid(begin, end - begin);
}

QString ItemLookupRequest::isbnFor(const QString &scanned)
{
    const QString isbn = trimScan(scanned);
    // The converted form is trimmed again. Scans of any length other than 10 pass unchanged.
    return isbn.size() == 10 ? trimScan(Isbn10To13(isbn)) : isbn;
}

namespace {

// "http://HOST[:PORT]PATH?QUERY", or an invalid URL when `host` is no host name with an optional
// ":port".
QUrl serviceUrl(const QString &host, const QString &path, const QByteArray &query)
{
    // A host name or IPv4 address, or an IPv6 address in brackets, and an optional port.
    static const QRegularExpression hostPort(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)(?::(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = hostPort.match(host.trimmed());
    if (!m.hasMatch())
        return QUrl();
    const int port = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
    // The pattern allows up to five digits, so 0 and values such as 99999 are refused here. No
    // port gives -1, and the URL then has none.
    if (port == 0 || port > 65535)
        return QUrl();
    QByteArray text = "http://" + m.captured(1).toLatin1();
    if (port > 0)
        text += ':' + QByteArray::number(port);
    text += path.toLatin1() + '?' + query;
    // StrictMode makes a malformed text give an invalid URL instead of a repaired one.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

} // namespace

QUrl ItemLookupRequest::url(const QString &host, const QString &key, const QString &isbn)
{
    return serviceUrl(host, Path,
                      "ttbkey=" + QUrl::toPercentEncoding(key) + "&itemIdType=isbn13&ItemId=" +
                          QUrl::toPercentEncoding(isbn) + "&output=xml&Cover=big");
}

QUrl ItemLookupRequest::searchUrl(const QString &host, const QString &key, const QString &title)
{
    return serviceUrl(host, SearchPath,
                      "ttbkey=" + QUrl::toPercentEncoding(key) + "&Query=" + QUrl::toPercentEncoding(title) +
                          "&QueryType=Title&SearchTarget=Book&MaxResults=" +
                          QByteArray::number(SearchMaxResults) + "&start=1&output=xml");
}

QNetworkRequest ItemLookupRequest::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", Accept);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    // Each lookup opens and closes its own connection.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Automatic);
    return request;
}
