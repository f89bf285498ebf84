/*
 * Builds a delivery's summary once from the rows and the unmatched scans, then shows it three
 * ways: the count line, two sheet tables for save(), and plain text. The constructor walks the
 * rows a single time. It counts marked rows and copies the cells of each unmarked, non-blank row.
 * Nothing later reads the rows again, so a summary does not follow marks made after it was built.
 */
#include "inspection/core/inspectionsummary.h"

#include "inspection/core/inspectionlist.h"
#include "inspection/core/inspectionrows.h"
#include "workbook/sheetfilewriter.h"

namespace {

// A title row and the rows below it; the ISBN column (the given one) as text cells.
SheetTable tableOf(const QStringList &titles, const QList<int> &widths, const QList<QStringList> &rows,
                   int isbnColumn)
{
    SheetTable table;
    table.columnWidths = widths;
    SheetCellFormat text;
    text.textCell = true;
    const quint32 textFormat = table.addFormat(text);
    const auto append = [&](const QStringList &cells) {
        auto &row = table.rows.emplace_back();
        // Each row gets exactly as many cells as there are titles: a short row is padded with
        // empty text, and extra cells are dropped. Only the given ISBN column carries the text
        // format.
        for (int c = 0; c < titles.size(); ++c)
            row.push_back({cells.value(c), c == isbnColumn ? textFormat : 0});
    };
    append(titles);
    for (const QStringList &cells : rows)
        append(cells);
    return table;
}

} // namespace

QStringList InspectionSummary::unmatchedTitles()
{
    return {QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("시각"), QStringLiteral("사유")};
}

QStringList InspectionSummary::unmatchedCells(const UnmatchedScan &scan)
{
    return {scan.isbn, scan.title, timeText(scan.time), scan.reason};
}

QString InspectionSummary::timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

InspectionSummary::InspectionSummary(const InspectionRows &rows, const QList<UnmatchedScan> &unmatched)
    : m_unmatched(unmatched)
{
    for (int row = 1; row <= rows.rowCount(); ++row) {
        // A marked row is counted before the blank test, so a marked row with no text still counts
        // as checked.
        if (rows.isMarked(row)) {
            ++m_checked;
            continue;
        }
        OpenRow open{row, {}};
        bool blank = true;
        for (int c = 0; c < InspectionList::ColumnCount; ++c) {
            open.cells.append(rows.cell(row, c));
            // The row is blank only when every cell trims to nothing, so a cell holding only
            // spaces still counts as blank.
            blank = blank && open.cells.last().trimmed().isEmpty();
        }
        if (!blank)
            m_open.append(open);
    }
}

QString InspectionSummary::countText() const
{
    return QStringLiteral("입고 %1권 / 미입고 %2권").arg(m_checked).arg(openCount());
}

SheetTable InspectionSummary::openTable() const
{
    QList<QStringList> rows;
    for (const OpenRow &open : m_open)
        rows.append(open.cells);
    return tableOf(InspectionList::columnTitles(), InspectionList::columnWidths(), rows, InspectionList::ColIsbn);
}

SheetTable InspectionSummary::unmatchedTable() const
{
    QList<QStringList> rows;
    for (const UnmatchedScan &scan : m_unmatched)
        rows.append(unmatchedCells(scan));
    // One width per unmatched column. The ISBN comes first, hence text column 0.
    return tableOf(unmatchedTitles(), {133, 201, 140, 300}, rows, 0);
}

bool InspectionSummary::save(const QString &path, QString *error, QString *notice) const
{
    // Saved again into the same workbook, the two sheets hold this summary alone: the rows of an
    // earlier one are out of date. The workbook's other sheets stay.
    return SheetFileWriter::write(SheetFileWriter::withDefaultExtension(path),
                                  {{OpenSheetName, openTable()}, {UnmatchedSheetName, unmatchedTable()}}, error,
                                  notice, SheetFileWriter::Existing::Replace);
}

QString InspectionSummary::text() const
{
    QString text = countText() + u'\n';
    text += OpenSheetName + u'\n';
    for (const OpenRow &open : m_open)
        text += u'\t' + open.cells.join(u'\t') + u'\n';
    text += UnmatchedSheetName + u'\n';
    for (const UnmatchedScan &scan : m_unmatched)
        text += u'\t' + unmatchedCells(scan).join(u'\t') + u'\n';
    return text;
}
