#pragma once

#include "cellwrite.h"
#include "inspection/core/lookupresult.h"

#include <QString>

// What the book-information service's answer writes into a survey row: the list price in the form
// the bookstore pages give it ("15,000"), the stock state as the sale state ("판매중" while the
// book is in print), the ISBN-13 into a row that had none, the hit mark "OK" and the shop's page
// of the book. A book the service does not know is "NoResult", as at the bookstore.
namespace ServiceWrites {

inline const QString OnSaleText = QStringLiteral("판매중");

// The row's cells for the answer to its ISBN.
RowWrites forIsbn(const LookupResult &result);
// The row's cells for the answer to a search by its title: a hit only when exactly one item has
// the row's title and publisher (both trimmed), else "NoResult".
RowWrites forTitle(const LookupResult &result, const QString &title, const QString &publisher);

// True when the answer only says the service does not know the book: no item, or its error 8
// ("존재하지 않는 상품입니다."). Any other failure ends the survey.
bool isUnknownBook(const LookupResult &result);
// The survey's words for a failed request: what was asked and why it failed, as the inspection
// window tells them.
QString failureText(const LookupResult &result, bool byTitle);

// "15000" as "15,000"; a text that is no whole number as it stands, trimmed.
QString priceText(const QString &priceStandard);

} // namespace ServiceWrites
