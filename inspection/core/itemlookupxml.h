#pragma once

#include "inspection/core/lookupresult.h"

#include <QByteArray>
#include <QString>

// Reads the XML reply of the item-lookup service. Elements are matched by their local name, so the
// replies of every API version read alike, with or without their default namespace.
//   <object> <totalResults>1</totalResults> <item> <isbn13/> <title/> <author/> <publisher/>
//   <pubDate/> ... </item> </object>
//   <error> <errorCode>8</errorCode> <errorMessage>...</errorMessage> </error>
// totalResults and item count only as children of the document element, the book's fields only
// as children of the first item.
class ItemLookupXml
{
public:
    // The result for a reply body; `isbn` is the ISBN asked for, kept for messages. `charset` is
    // the one the HTTP reply names; it counts only for a body whose XML declaration names none.
    static LookupResult read(const QByteArray &body, const QString &isbn, const QByteArray &charset = {});

    // The four-digit year of a pubDate. An RFC 822 date ("Sun, 31 Dec 2023 15:00:00 GMT") is
    // read by ParseFeedDate and, when it carries GMT, UTC or a +hhmm offset, moved to Korean
    // time first: the service stamps a day as 15:00 GMT of the day before. An ISO date
    // ("2024-01-05") is that date. A text without a known month gives 1899, the zero date's year.
    // Throws std::invalid_argument for a date ParseFeedDate rejects.
    static QString pubDateYear(const QString &pubDate);

    // Removes every "<b>" and "</b>", in any letter case.
    static QString withoutBold(const QString &text);
};
