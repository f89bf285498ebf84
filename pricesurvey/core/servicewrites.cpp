/*
 * Turns a service answer into a row's cells. forIsbn takes the first item and forTitle the single
 * item matching title and publisher. Both go through hitWrites, which falls back to noResultWrites
 * when the item has no list price. isUnknownBook separates an unknown book from a failure that
 * ends the survey.
 */
#include "servicewrites.h"

#include "bookstorepages.h"

#include <QLocale>
#include <QUrl>

using namespace BookstorePages;

namespace ServiceWrites {

namespace {

RowWrites hitWrites(const ServiceItem &item, bool isbnEmpty)
{
    // A copy without a list price (a used one) is no answer to the survey's question.
    const QString price = priceText(item.priceStandard);
    if (price.isEmpty())
        return noResultWrites();
    // Cells go in order: price, ISBN-13 (only into an empty ISBN cell), sale state, VIEW, "OK",
    // then the link.
    RowWrites writes;
    writes << CellWrite::textIn(ColPrice, price, Blue).withFont(true);
    if (isbnEmpty)
        writes << CellWrite::textIn(ColIsbn, trimmed(item.book.isbn13), Blue).withFont(true);
    const QString stock = trimmed(item.stockStatus);
    // An empty stock state counts as on sale; any other state shows in red.
    const QString state = stock.isEmpty() ? OnSaleText : stock;
    writes << CellWrite::textIn(ColStatus, state, state == OnSaleText ? Black : Red).withFont(true);
    writes << viewWrite();
    writes << CellWrite::textIn(ColResult, QStringLiteral("OK"), Blue);
    // The link opens in a browser: only a web address is kept.
    const QUrl link(trimmed(item.link), QUrl::StrictMode);
    if (link.isValid() && (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https")) &&
        !link.host().isEmpty())
        writes << CellWrite::textIn(ColLink, link.toString(QUrl::FullyEncoded), White);
    return writes;
}

} // namespace

bool isUnknownBook(const LookupResult &result)
{
    // The service code is compared trimmed, so " 8" also counts as an unknown book.
    return result.status == LookupResult::Status::NotFound ||
        (result.status == LookupResult::Status::ServiceError && result.serviceCode.trimmed() == QLatin1String("8"));
}

RowWrites forIsbn(const LookupResult &result)
{
    if (!result.found() || result.items.isEmpty())
        return noResultWrites();
    return hitWrites(result.items.first(), false);
}

RowWrites forTitle(const LookupResult &result, const QString &title, const QString &publisher)
{
    const ServiceItem *hit = nullptr;
    if (result.found()) {
        for (const ServiceItem &item : result.items) {
            if (trimmed(item.book.title) != title || trimmed(item.book.publisher) != publisher)
                continue;
            // A second matching item makes the answer ambiguous, so the row gets no result.
            if (hit)
                return noResultWrites(); // two of them: no telling which
            hit = &item;
        }
    }
    return hit ? hitWrites(*hit, true) : noResultWrites();
}

QString failureText(const LookupResult &result, bool byTitle)
{
    return byTitle ? QStringLiteral("도서명 \"%1\" 도서정보 조회 실패: ").arg(result.isbn) + result.causeText()
                   : result.errorText();
}

QString priceText(const QString &priceStandard)
{
    // " 15000 " gives "15000", then "15,000" through English grouping. "-5" stays "-5". An empty
    // text stays empty, which hitWrites treats as no list price.
    const QString text = trimmed(priceStandard);
    bool ok = false;
    const qlonglong won = text.toLongLong(&ok);
    return ok && won >= 0 ? QLocale(QLocale::English).toString(won) : text;
}

} // namespace ServiceWrites
