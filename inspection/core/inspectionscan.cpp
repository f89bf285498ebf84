#include "inspection/core/inspectionscan.h"

#include "inspection/core/booklookup.h"
#include "inspection/core/inspectionlist.h"
#include "inspection/core/itemlookuprequest.h"

QString InspectionScan::message() const
{
    switch (outcome) {
    case Outcome::NoFieldChecked: return NoFieldCheckedText;
    case Outcome::EmptyList: return EmptyListText;
    case Outcome::LookupFailed: return lookup.errorText();
    case Outcome::NoMatch: {
        const QString isbn = lookup.book.isbn13.trimmed().isEmpty() ? lookup.isbn : lookup.book.isbn13.trimmed();
        return NotOnListText.arg(isbn, lookup.book.title).trimmed();
    }
    case Outcome::Matched: break;
    }
    return QString();
}

std::optional<InspectionScan> InspectionScan::refused(const InspectionList &list, bool anyFieldChecked)
{
    InspectionScan scan;
    if (!anyFieldChecked) {
        scan.outcome = Outcome::NoFieldChecked;
        return scan;
    }
    if (list.dataRowCount() < 1) {
        scan.outcome = Outcome::EmptyList;
        return scan;
    }
    return std::nullopt;
}

InspectionScan InspectionScan::answered(InspectionList &list, const LookupResult &lookup)
{
    InspectionScan scan;
    scan.lookup = lookup;
    if (!scan.lookup.found()) {
        scan.outcome = Outcome::LookupFailed;
        return scan;
    }
    scan.row = list.findMatch(scan.lookup.book.isbn13, scan.lookup.book.title);
    if (scan.row == 0) {
        scan.outcome = Outcome::NoMatch;
        return scan;
    }
    list.mark(scan.row, scan.lookup.book.isbn13.trimmed());
    scan.outcome = Outcome::Matched;
    return scan;
}

InspectionScan InspectionScan::run(InspectionList &list, BookLookup &lookup, const QString &scanned,
                                   bool anyFieldChecked)
{
    if (std::optional<InspectionScan> early = refused(list, anyFieldChecked))
        return *early;
    return answered(list, lookup.lookupAndWait(ItemLookupRequest::trimScan(scanned)));
}
