#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

// The HTTP GET that asks the item-lookup service for one ISBN:
//   http://HOST/ttb/api/ItemLookUp.aspx?ttbkey=KEY&itemIdType=isbn13&ItemId=ISBN&output=xml&Cover=big
// The ISBN and the key are percent-encoded, so a scan holding "&", "#" or blanks cannot change
// the query; digits, "X" and "-" stay as they are.
class ItemLookupRequest
{
public:
    static inline const QString Path = QStringLiteral("/ttb/api/ItemLookUp.aspx");
    // The service's search, which the price survey asks by title:
    //   http://HOST/ttb/api/ItemSearch.aspx?ttbkey=KEY&Query=TITLE&QueryType=Title&SearchTarget=Book
    //   &MaxResults=50&start=1&output=xml
    static inline const QString SearchPath = QStringLiteral("/ttb/api/ItemSearch.aspx");
    static constexpr int SearchMaxResults = 50;
    static inline const QByteArray Accept =
        QByteArrayLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    static inline const QByteArray UserAgent = QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");

    // A scanned text without the blanks and control characters around it.
    static QString trimScan(const QString &scanned);
    // The ISBN asked for: the trimmed scan, a ten-character one in its thirteen-digit form
    // ("0" when its first nine characters are not all digits), any other as it stands.
    static QString isbnFor(const QString &scanned);

    // The request URL, or an invalid URL when `host` is no host name with an optional ":port".
    static QUrl url(const QString &host, const QString &key, const QString &isbn);
    static QUrl searchUrl(const QString &host, const QString &key, const QString &title);
    static QNetworkRequest request(const QUrl &url);
};
