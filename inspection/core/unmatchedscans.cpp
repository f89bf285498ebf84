#include "inspection/core/unmatchedscans.h"

#include "inspection/core/inspectionscan.h"
#include "inspection/core/itemlookuprequest.h"

QString UnmatchedScans::lookupFailedText(const LookupResult &lookup)
{
    return QStringLiteral("조회 실패: ") + lookup.causeText();
}

bool UnmatchedScans::record(const InspectionScan &scan, const QString &scanned, const QDateTime &time)
{
    UnmatchedScan kept;
    kept.time = time;
    // What the operator scanned, as the box held it: the ISBN asked for may be a conversion of it.
    kept.isbn = ItemLookupRequest::trimScan(scanned);
    switch (scan.outcome) {
    case InspectionScan::Outcome::NoFieldChecked:
    case InspectionScan::Outcome::EmptyList:
    case InspectionScan::Outcome::Matched: return false;
    case InspectionScan::Outcome::LookupFailed:
        // Nothing was asked (no key): the scan says nothing about the book.
        if (scan.lookup.status == LookupResult::Status::NotSetUp)
            return false;
        kept.reason = lookupFailedText(scan.lookup);
        break;
    case InspectionScan::Outcome::NoMatch: {
        const QString isbn13 = scan.lookup.book.isbn13.trimmed();
        if (!isbn13.isEmpty())
            kept.isbn = isbn13;
        kept.title = scan.lookup.book.title;
        kept.reason = NotOnListText;
        break;
    }
    }
    m_scans.append(kept);
    return true;
}
