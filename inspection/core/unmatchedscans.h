#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct InspectionScan;
struct LookupResult;

// A scan that checked off no row of the list: the ISBN (the service's ISBN-13, or the scanned text
// when the service could not tell), the title the service gave, when it was scanned, and why.
struct UnmatchedScan {
    QString isbn;
    QString title;
    QDateTime time;
    QString reason;

    bool operator==(const UnmatchedScan &other) const = default;
};

// The scans of a delivery that matched no row, in the order they came: books that are not on the
// list (or more copies than it orders) and ISBNs the service could not answer for. Kept beside the
// list until the list is re-inspected or cleared.
class UnmatchedScans
{
public:
    static inline const QString NotOnListText = QStringLiteral("목록에 없음");
    // "조회 실패: " and the cause, as the failure's message ends.
    static QString lookupFailedText(const LookupResult &lookup);

    // Keeps a scan that was looked up and found no unmarked row, or whose lookup failed; true when
    // kept. A matched scan is not kept, nor one that never reached the service (no field ticked,
    // an empty list).
    bool record(const InspectionScan &scan, const QString &scanned, const QDateTime &time);

    const QList<UnmatchedScan> &scans() const { return m_scans; }
    void clear() { m_scans.clear(); }

private:
    QList<UnmatchedScan> m_scans;
};
