/*
 * Carries one scan from the scanned text to an outcome. find() first asks refused() whether the
 * scan can end without a lookup, then waits for the lookup and hands its result to answered(),
 * which searches the list. find() marks nothing: the caller marks the matched row with mark() once
 * its slip has printed, while run() marks at once. message() and slipCells() only read the
 * finished scan.
 */
#include "inspection/core/inspectionscan.h"

#include "inspection/core/booklookup.h"
#include "inspection/core/inspectionlist.h"
#include "inspection/core/inspectionslip.h"
#include "inspection/core/itemlookuprequest.h"

QString InspectionScan::message() const
{
    switch (outcome) {
    case Outcome::NoFieldChecked: return NoFieldCheckedText;
    case Outcome::EmptyList: return EmptyListText;
    case Outcome::LookupFailed: return lookup.errorText();
    case Outcome::NoMatch: {
        // A reply with a blank ISBN-13 falls back to the ISBN that was asked for. The final
        // trimmed() drops the trailing blank left by an empty title.
        const QString isbn = lookup.book.isbn13.trimmed().isEmpty() ? lookup.isbn : lookup.book.isbn13.trimmed();
        return NotOnListText.arg(isbn, lookup.book.title).trimmed();
    }
    case Outcome::Matched:
        if (unknownToService)
            return UnknownToServiceText.arg(isbn13());
        break;
    }
    return QString();
}

std::optional<InspectionScan> InspectionScan::refused(const InspectionList &list, bool anyFieldChecked)
{
    InspectionScan scan;
    // This check comes first, so a scan with no field ticked and an empty list reports the missing
    // field.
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

namespace {

// The service's answers that a book is not in its catalogue: no item, or its error 8 ("no
// product for this key").
bool unknownBook(const LookupResult &lookup)
{
    return lookup.status == LookupResult::Status::NotFound ||
        (lookup.status == LookupResult::Status::ServiceError && lookup.serviceCode.trimmed() == u"8");
}

} // namespace

QString InspectionScan::isbn13() const
{
    return unknownToService ? lookup.isbn.trimmed() : lookup.book.isbn13.trimmed();
}

QStringList InspectionScan::slipCells(const InspectionList &list) const
{
    QStringList cells = InspectionSlip::cellsOf(*list.rows(), row);
    if (outcome == Outcome::Matched)
        cells[InspectionList::ColIsbn] = isbn13();
    return cells;
}

void InspectionScan::mark(InspectionList &list) const
{
    if (outcome == Outcome::Matched)
        list.mark(row, isbn13());
}

InspectionScan InspectionScan::answered(const InspectionList &list, const LookupResult &lookup)
{
    InspectionScan scan;
    scan.lookup = lookup;
    if (!scan.lookup.found()) {
        // Only a book the service does not know is searched by the asked-for ISBN. Any other
        // failure never reaches the rows and ends as LookupFailed.
        scan.row = unknownBook(lookup) ? list.findIsbn(lookup.isbn) : 0;
        scan.unknownToService = scan.row > 0;
        scan.outcome = scan.unknownToService ? Outcome::Matched : Outcome::LookupFailed;
        return scan;
    }
    scan.row = list.findMatch(scan.lookup.book.isbn13, scan.lookup.book.title);
    scan.outcome = scan.row == 0 ? Outcome::NoMatch : Outcome::Matched;
    return scan;
}

InspectionScan InspectionScan::find(const InspectionList &list, BookLookup &lookup, const QString &scanned,
                                    bool anyFieldChecked)
{
    if (std::optional<InspectionScan> early = refused(list, anyFieldChecked))
        return *early;
    return answered(list, lookup.lookupAndWait(ItemLookupRequest::trimScan(scanned)));
}

InspectionScan InspectionScan::run(InspectionList &list, BookLookup &lookup, const QString &scanned,
                                   bool anyFieldChecked)
{
    const InspectionScan scan = find(list, lookup, scanned, anyFieldChecked);
    scan.mark(list);
    return scan;
}
