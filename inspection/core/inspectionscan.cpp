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
    case Outcome::NoMatch:
    case Outcome::Matched: break;
    }
    return QString();
}

InspectionScan InspectionScan::run(InspectionList &list, BookLookup &lookup, const QString &scanned,
                                   bool anyFieldChecked)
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
    scan.lookup = lookup.LookupBook(ItemLookupRequest::trimScan(scanned));
    if (!scan.lookup.found()) {
        scan.outcome = Outcome::LookupFailed;
        return scan;
    }
    // The rows may have changed while the lookup waited: search them only now.
    scan.row = list.findMatch(scan.lookup.book.isbn13, scan.lookup.book.title);
    if (scan.row == 0) {
        scan.outcome = Outcome::NoMatch;
        return scan;
    }
    list.mark(scan.row, scan.lookup.book.isbn13.trimmed());
    scan.outcome = Outcome::Matched;
    return scan;
}
