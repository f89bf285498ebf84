#pragma once

#include "inspection/core/lookupresult.h"

#include <QString>

#include <optional>

class BookLookup;
class InspectionList;

// One scan of a delivered book: look the scanned ISBN up, find the first unmarked row of the list
// that matches it, mark that row and write the ISBN-13 into it. Printing the row's slip is the
// caller's next step.
struct InspectionScan {
    enum class Outcome {
        NoFieldChecked, // nothing to print: no lookup is made
        EmptyList, // no rows to search: no lookup is made
        LookupFailed, // see lookup.errorText()
        NoMatch, // no unmarked row is this book
        Matched, // `row` is marked
    };

    Outcome outcome = Outcome::NoMatch;
    int row = 0;
    LookupResult lookup;

    // The message the operator sees for the outcomes that show one; empty for the others.
    QString message() const;

    static inline const QString NoFieldCheckedText = QStringLiteral("출력항목중 최소 1개 이상 선택해야 합니다.");
    static inline const QString EmptyListText = QStringLiteral("검색할 목록이 없습니다. 확인바랍니다.");
    // A book the service knows that no unmarked row of the list is: its ISBN-13 and title.
    static inline const QString NotOnListText = QStringLiteral("목록에 없는 도서입니다: %1 %2");

    // The scan's end when it needs no lookup (nothing ticked, no rows); none when it does.
    static std::optional<InspectionScan> refused(const InspectionList &list, bool anyFieldChecked);
    // The scan's end once the lookup has answered. The rows are searched only now: they may have
    // changed while the service answered.
    static InspectionScan answered(InspectionList &list, const LookupResult &lookup);
    // Both, waiting for the lookup: for callers without windows.
    static InspectionScan run(InspectionList &list, BookLookup &lookup, const QString &scanned, bool anyFieldChecked);
};
