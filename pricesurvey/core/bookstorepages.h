#pragma once

#include "cellwrite.h"
#include "siteprofile.h"

#include <QByteArrayView>
#include <QUrl>

// What the survey reads from the bookstore's pages and what it asks the bookstore: the search
// address of a row, the first hit of a search page and the cells a detail page gives. Plain text
// work over the serialised page text; no network, no grid.
namespace BookstorePages {

// Survey grid columns the worker reads or writes.
enum Column {
    ColLink = 0,
    ColIsbn = 2,
    ColPrice = 3,
    ColTitle = 4,
    ColAuthor = 5,
    ColPublisher = 6,
    ColStatus = 9,
    ColView = 10,
    ColResult = 11
};

inline const QColor Blue{0x00, 0x00, 0xFF};
inline const QColor Red{0xFF, 0x00, 0x00};
inline const QColor Black{0x00, 0x00, 0x00};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor Orange{0xFF, 0xA5, 0x00};

// A query value: EscapeQuery, then also "&", "=", "?" (and "+", "#") escaped, so no value can
// change the query it goes into. Digits and "-" stay, so an ISBN goes in as it is.
QString queryValue(const QString &text);

// "http://<host><search path>?key=value&..." for a row: by ISBN when it has one, else by title,
// author and publisher. The texts are given trimmed.
QString searchUrl(const SiteProfile &profile, const QString &host, const QString &isbn, const QString &title,
                  const QString &author, const QString &publisher);

struct SearchResult {
    enum Kind { NoResult, Hit };
    Kind kind = NoResult;
    QString detailLink; // absolute, on the bookstore's host; empty unless Hit
};
// The pages are given as their serialised text in UTF-8, as HtmlSerializer writes it.

// Reads a search page: the no-result text gives NoResult; the hit marker gives the first hit's
// link, resolved against `pageUrl` and kept only when it is http or https on `host`; a page with
// neither, or a link elsewhere, counts as no result.
SearchResult readSearchPage(const SiteProfile &profile, QByteArrayView pageUtf8, const QUrl &pageUrl,
                            const QString &host);

// The text between the end of the first `marker` and the next `end` after it; empty when either
// is missing.
QString slice(QByteArrayView pageUtf8, const QString &marker, const QString &end);

// ParseDetailPage: the cells a detail page gives its row, in the order they are written. The
// ISBN-13 is written only when the row's ISBN cell (trimmed) is empty. A page without a list
// price gives noResultWrites().
RowWrites ParseDetailPage(const SiteProfile &profile, QByteArrayView pageUtf8, const QString &detailLink,
                          bool isbnEmpty);

// The "VIEW" cell of a hit: orange, bold and italic, its text left as it is.
CellWrite viewWrite();

// The row's mark after a search without a usable hit: "NoResult" in black, nothing else.
RowWrites noResultWrites();

// True when `url` is an http or https address on the bookstore's host ("host" or "host:port").
bool isBookstoreAddress(const QUrl &url, const QString &host);

// Trimming as the survey means it: blanks and control characters at both ends.
QString trimmed(const QString &text);

} // namespace BookstorePages
