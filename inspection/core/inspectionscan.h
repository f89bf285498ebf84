#pragma once

#include "inspection/core/lookupresult.h"

#include <QString>
#include <QStringList>

#include <optional>

class BookLookup;
class InspectionList;

// One scan of a delivered book: look the scanned ISBN up and find the first unmarked row of the
// list that matches it. A book the service does not know still finds a row that holds the scanned
// ISBN itself. The row is marked, and the ISBN-13 written into it, only once its slip has printed
// (mark()): a slip that failed leaves the row as it was, so that scanning again reprints it.
struct InspectionScan {
    enum class Outcome {
        NoFieldChecked, // nothing to print: no lookup is made
        EmptyList, // no rows to search: no lookup is made
        LookupFailed, // see lookup.errorText()
        NoMatch, // no unmarked row is this book
        Matched, // `row` is the book's; mark() marks it
    };

    Outcome outcome = Outcome::NoMatch;
    int row = 0;
    LookupResult lookup;
    // Matched by the scanned ISBN alone: the service did not know the book.
    bool unknownToService = false;

    // The ISBN-13 a matched row gets: the service's, or the scanned one for a book it did not know.
    QString isbn13() const;
    // The row's cells as its slip prints them: with that ISBN-13.
    QStringList slipCells(const InspectionList &list) const;
    // Marks the matched row and writes the ISBN-13 into it; nothing for the other outcomes.
    void mark(InspectionList &list) const;

    // The message the operator sees for the outcomes that show one; empty for the others.
    QString message() const;

    static inline const QString NoFieldCheckedText = QStringLiteral("출력항목중 최소 1개 이상 선택해야 합니다.");
    static inline const QString EmptyListText = QStringLiteral("검색할 목록이 없습니다. 확인바랍니다.");
    // A book the service knows that no unmarked row of the list is: its ISBN-13 and title.
    static inline const QString NotOnListText = QStringLiteral("목록에 없는 도서입니다: %1 %2");
    // A row matched by the scanned ISBN alone.
    static inline const QString UnknownToServiceText =
        QStringLiteral("도서정보 서비스에 없는 도서입니다: ISBN %1 - 목록의 ISBN으로 검수했습니다.");

    // The scan's end when it needs no lookup (nothing ticked, no rows); none when it does.
    static std::optional<InspectionScan> refused(const InspectionList &list, bool anyFieldChecked);
    // The scan's end once the lookup has answered; nothing is marked yet. The rows are searched
    // only now: they may have changed while the service answered.
    static InspectionScan answered(const InspectionList &list, const LookupResult &lookup);
    // Both, waiting for the lookup, the row not marked: for callers that print without windows.
    static InspectionScan find(const InspectionList &list, BookLookup &lookup, const QString &scanned,
                               bool anyFieldChecked);
    // The same, the matched row marked at once: for callers that print no slip.
    static InspectionScan run(InspectionList &list, BookLookup &lookup, const QString &scanned, bool anyFieldChecked);
};
