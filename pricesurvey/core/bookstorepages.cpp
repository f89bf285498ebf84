/*
 * Builds bookstore search addresses from a site profile, then reads the search and detail pages
 * that come back by plain text markers and turns them into cell writes for a row. searchUrl fills
 * each query key's template with escaped search terms. readSearchPage takes the first hit link
 * between the profile's marker and end texts, cleans it, resolves it against the page address and
 * keeps it only if isBookstoreAddress agrees. ParseDetailPage cuts price, ISBN and sale status out
 * of the detail page. Pages are searched as UTF-8 bytes, with each marker converted to UTF-8 to
 * match.
 */
#include "bookstorepages.h"

#include "records/textutils.h"

#include <QRegularExpression>
#include <string_view>

namespace BookstorePages {

namespace {

// Every control character up to blank, DEL and anything QChar::isSpace accepts are trimmed. So
// trimmed also strips characters such as 0x01 that isSpace does not count.
bool isTrimmed(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F || c.isSpace(); }

// The attribute escapes of the serialised page, undone in a link taken from it.
QString unescapeAttribute(QString text)
{
    // &amp; is undone last, so "&amp;quot;" becomes "&quot;" and not a quote mark.
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Where `text` (as UTF-8) first occurs in the page at or after `from`; npos when it does not.
size_t find(std::string_view page, const QString &text, size_t from = 0)
{
    const QByteArray utf8 = text.toUtf8();
    return page.find(std::string_view(utf8.constData(), size_t(utf8.size())), from);
}

// Where the page goes on after the first `text`; npos when it has none.
size_t findEnd(std::string_view page, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const size_t at = page.find(std::string_view(utf8.constData(), size_t(utf8.size())));
    // npos stays npos. Otherwise this is the index just past the match: a marker "ab" found at 10
    // gives 12.
    return at == std::string_view::npos ? at : at + size_t(utf8.size());
}

// Each placeholder name is replaced everywhere it occurs, in list order.
QString fill(QString value, const QList<QPair<QString, QString>> &placeholders)
{
    for (const auto &[name, text] : placeholders)
        value.replace(name, text);
    return value;
}

} // namespace

// Returns the text itself when nothing is trimmed and the middle part otherwise. An empty or
// all-trimmed text gives an empty string.
QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

// After EscapeQuery, any &, =, ?, + or # left in the value is escaped. Otherwise & and = would
// start a new pair, ? and # would end the query, and + would be read as a blank.
QString queryValue(const QString &text)
{
    QString v = EscapeQuery(text);
    v.replace(QLatin1Char('&'), QLatin1String("%26"));
    v.replace(QLatin1Char('='), QLatin1String("%3D"));
    v.replace(QLatin1Char('?'), QLatin1String("%3F"));
    v.replace(QLatin1Char('+'), QLatin1String("%2B"));
    v.replace(QLatin1Char('#'), QLatin1String("%23"));
    return v;
}

QString searchUrl(const SiteProfile &profile, const QString &host, const QString &isbn, const QString &title,
                  const QString &author, const QString &publisher)
{
    // A non-empty ISBN picks every key's isbnValue template; otherwise each key uses wordsValue.
    // There {query} is title, author and publisher joined by blanks, and the blanks stay even when
    // a part is empty.
    const bool byIsbn = !isbn.isEmpty();
    const QList<QPair<QString, QString>> placeholders = {
        {QStringLiteral("{isbn}"), queryValue(isbn)},
        {QStringLiteral("{query}"), queryValue(title + QLatin1Char(' ') + author + QLatin1Char(' ') + publisher)},
        {QStringLiteral("{title}"), queryValue(title)},
        {QStringLiteral("{author}"), queryValue(author)},
        {QStringLiteral("{company}"), queryValue(publisher)},
    };
    QString url = QStringLiteral("http://") + host + profile.searchPath + QLatin1Char('?');
    for (qsizetype i = 0; i < profile.queryKeys.size(); ++i) {
        const SiteProfile::QueryKey &key = profile.queryKeys[i];
        if (i > 0)
            url += QLatin1Char('&');
        url += key.key + QLatin1Char('=') + fill(byIsbn ? key.isbnValue : key.wordsValue, placeholders);
    }
    return url;
}

bool isBookstoreAddress(const QUrl &url, const QString &host)
{
    // Only valid http or https addresses can count.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    const QUrl bookstore(QStringLiteral("http://") + host);
    if (url.host().compare(bookstore.host(), Qt::CaseInsensitive) != 0)
        return false;
    // A port in the setting must match; without one, the scheme's own port.
    const int wanted = bookstore.port(-1);
    return wanted < 0 ? url.port(-1) < 0 || url.port() == (url.scheme() == QLatin1String("https") ? 443 : 80)
                      : url.port(url.scheme() == QLatin1String("https") ? 443 : 80) == wanted;
}

SearchResult readSearchPage(const SiteProfile &profile, QByteArrayView pageUtf8, const QUrl &pageUrl,
                            const QString &host)
{
    SearchResult result;
    const std::string_view page(pageUtf8.data(), size_t(pageUtf8.size()));
    // A no-result text anywhere in the page wins over any hit, and the result goes back as
    // constructed, with no hit. An empty noResultText matches at index 0, so every page then reads
    // as no result.
    if (find(page, profile.noResultText) != std::string_view::npos)
        return result;
    const size_t from = findEnd(page, profile.hitMarker);
    if (from == std::string_view::npos)
        return result;
    // The link is the text from just after the first hit marker up to the next linkEnd. Only the
    // first hit is read.
    const size_t end = find(page, profile.linkEnd, from);
    if (end == std::string_view::npos)
        return result;
    QString link = QString::fromUtf8(page.substr(from, end - from));
    // Every linkRemovals text is replaced by an empty string, everywhere in the link.
    link = MultiReplace(link, profile.linkRemovals, QStringList(profile.linkRemovals.size(), QString()),
                        ReplaceFlag::ReplaceAll);
    link = trimmed(link);
    // Further attributes of the hit's anchor follow its address after a blank.
    const qsizetype blank = link.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (blank >= 0)
        link.truncate(blank);
    // Unescaping comes after the cut at the first blank, so no escaped character can end the link
    // early.
    link = unescapeAttribute(link);
    if (link.isEmpty())
        return result;
    // Resolving against the search page's own address gives relative links its scheme and host,
    // and TolerantMode accepts stray characters. The host check then keeps the hit on the
    // bookstore, and the link is stored fully encoded.
    const QUrl resolved = pageUrl.resolved(QUrl(link, QUrl::TolerantMode));
    if (!isBookstoreAddress(resolved, host))
        return result;
    result.kind = SearchResult::Hit;
    result.detailLink = resolved.toString(QUrl::FullyEncoded);
    return result;
}

// Returns the text between the first marker and the next end after it, or an empty string when
// either one is missing.
QString slice(QByteArrayView pageUtf8, const QString &marker, const QString &end)
{
    const std::string_view page(pageUtf8.data(), size_t(pageUtf8.size()));
    const size_t from = findEnd(page, marker);
    if (from == std::string_view::npos)
        return {};
    const size_t to = find(page, end, from);
    if (to == std::string_view::npos)
        return {};
    return QString::fromUtf8(page.substr(from, to - from));
}

RowWrites ParseDetailPage(const SiteProfile &profile, QByteArrayView pageText, const QString &detailLink,
                          bool isbnEmpty)
{
    RowWrites writes;
    // Tags are stripped from the price slice, then the currency text is removed and the result
    // trimmed. A missing marker or end leaves nothing, which counts as no result.
    QString price = StripTags(slice(pageText, profile.price.marker, profile.price.end));
    if (!profile.currencyText.isEmpty())
        price.remove(profile.currencyText);
    price = trimmed(price);
    // A page without a list price (a used copy, a page that is no book's) is no hit.
    if (price.isEmpty())
        return noResultWrites();
    writes << CellWrite::textIn(ColPrice, price, Blue).withFont(true);
    // The ISBN cell is written only when the row has no ISBN yet, and it is written even when the
    // page gives an empty one.
    if (isbnEmpty) {
        const QString isbn = trimmed(StripTags(slice(pageText, profile.isbn13.marker, profile.isbn13.end)));
        writes << CellWrite::textIn(ColIsbn, isbn, Blue).withFont(true);
    }
    const QString status = trimmed(StripTags(slice(pageText, profile.saleStatus.marker, profile.saleStatus.end)));
    // Status text equal to the profile's on-sale text is black. Any other text, including an empty
    // one, is red.
    writes << CellWrite::textIn(ColStatus, status, status == profile.onSaleText ? Black : Red).withFont(true);
    // The writes go in this order: price, ISBN, status, view, result, link.
    writes << viewWrite();
    writes << CellWrite::textIn(ColResult, QStringLiteral("OK"), Blue);
    writes << CellWrite::textIn(ColLink, detailLink, White);
    return writes;
}

// Carries no text: it only sets the view column's colour to orange, with withFont(true, true).
CellWrite viewWrite()
{
    CellWrite view;
    view.column = ColView;
    view.foreground = Orange;
    view.withFont(true, true);
    return view;
}

// A single write, NoResult in black in the result column; nothing else is written.
RowWrites noResultWrites()
{
    CellWrite w = CellWrite::textIn(ColResult, QStringLiteral("NoResult"), Black);
    return {w};
}

} // namespace BookstorePages
