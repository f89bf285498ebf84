#pragma once

#include "inspection/core/unmatchedscans.h"
#include "workbook/sheettable.h"

#include <QList>
#include <QString>
#include <QStringList>

class InspectionRows;

// Where a delivery stands once its boxes are scanned: how many ordered books came (marked rows)
// and which did not (unmarked rows), and the scans that matched no row. What "검수결과" shows and
// saves, and what quenda-batch inspect reports.
class InspectionSummary
{
public:
    struct OpenRow {
        int row = 0; // in the list, from 1
        QStringList cells; // the list's six columns
    };

    static inline const QString OpenSheetName = QStringLiteral("미입고");
    static inline const QString UnmatchedSheetName = QStringLiteral("목록외");
    // The columns of the unmatched scans: ISBN, title, time, reason.
    static QStringList unmatchedTitles();
    static QString timeText(const QDateTime &time);
    // An unmatched scan in those columns.
    static QStringList unmatchedCells(const UnmatchedScan &scan);

    // A row with no text in any cell is no ordered book: it counts neither way.
    InspectionSummary(const InspectionRows &rows, const QList<UnmatchedScan> &unmatched);

    int checkedCount() const { return m_checked; }
    int openCount() const { return int(m_open.size()); }
    const QList<OpenRow> &openRows() const { return m_open; }
    const QList<UnmatchedScan> &unmatched() const { return m_unmatched; }

    // "입고 N권 / 미입고 M권"
    QString countText() const;
    // The sheet "미입고": the list's titles and its open rows; "목록외": the unmatched scans. Both
    // with a title row, the ISBN column as text cells.
    SheetTable openTable() const;
    SheetTable unmatchedTable() const;
    // Writes both sheets into the workbook at `path` (".xls" added to a name without extension): an
    // existing workbook keeps its other sheets, and sheets of these names hold this summary alone;
    // the file is replaced only whole.
    bool save(const QString &path, QString *error, QString *notice = nullptr) const;
    // The summary as lines of text: the counts, then the open rows and the unmatched scans, one a
    // line with their fields between tabs, each list under its sheet's name.
    QString text() const;

private:
    int m_checked = 0;
    QList<OpenRow> m_open;
    QList<UnmatchedScan> m_unmatched;
};
