/*
 * Defines the list's fixed twelve-column layout and converts between workbooks and SurveyTable.
 * importSheet() takes a sheet row by row through SheetReader's callback and appends rows that keep
 * the sheet's row positions. savedTable() turns every table row, the header included, into sheet
 * cells from column 1 on. Each cell's format is built from its column's fixed traits and the look
 * the survey stored for that cell.
 */
#include "surveylist.h"

#include "bookstorepages.h"
#include "surveytable.h"
#include "workbook/sheetreader.h"

namespace SurveyList {

QStringList columnTitles()
{
    return {QString(),
            QStringLiteral("순번"),
            QStringLiteral("ISBN"),
            QStringLiteral("정가"),
            QStringLiteral("도서명"),
            QStringLiteral("저자"),
            QStringLiteral("출판사"),
            QStringLiteral("출판년도"),
            QStringLiteral("수량"),
            QStringLiteral("판매상태"),
            QStringLiteral("상세보기"),
            QStringLiteral("검색결과")};
}

QList<int> columnWidths() { return {40, 64, 120, 100, 150, 130, 130, 64, 70, 70, 70, 64}; }

bool isTextColumn(int column) { return column == BookstorePages::ColIsbn; }
bool isThousandsColumn(int column) { return column == BookstorePages::ColPrice; }

Qt::Alignment columnAlignment(int column)
{
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment alignments[ColumnCount] = {centre, centre, centre, right,  left, centre,
                                                   left,   left,   left,   centre, left, centre};
    // A column outside 0..11 falls back to left alignment.
    return column >= 0 && column < ColumnCount ? alignments[column] : left;
}

QColor columnBackground(int column)
{
    switch (column) {
    case BookstorePages::ColIsbn:
    case BookstorePages::ColStatus: return QColor(0xFF, 0xFF, 0x00); // yellow
    case BookstorePages::ColPrice: return QColor(0xC0, 0xDC, 0xC0); // money green
    // An invalid colour tells callers to keep the default background; savedTable() passes it on
    // unchanged.
    default: return {};
    }
}

QColor viewBorder() { return QColor(0x00, 0xFF, 0x00); }

int importSheet(SurveyTable *table, const QString &path, QString *error)
{
    SheetReader reader;
    // Sheet cells after the eighth are not read.
    reader.setMaxColumns(ImportedColumns);
    // Counts the rows appended by this call, padding included, so the r-th sheet row becomes the
    // r-th appended row. E.g. values in sheet rows 1 and 4 give the first row, two empty rows and
    // then the fourth, and 4 is returned.
    int added = 0;
    const bool ok = reader.readFile(path, [&](int row, const QStringList &cells) {
        // Row 0 holds the titles and is skipped; returning true keeps the reader going.
        if (row == 0)
            return true;
        // Empty sheet rows between rows with values give empty list rows.
        while (added < row - 1) {
            table->appendRow({});
            ++added;
        }
        QStringList cellsOut(ColumnCount);
        for (int c = 0; c < ImportedColumns && c < cells.size(); ++c)
            cellsOut[FirstImportedColumn + c] = cells[c].trimmed();
        table->appendRow(cellsOut);
        ++added;
        return true;
    });
    if (!ok) {
        *error = reader.errorString();
        // Rows appended before the failure stay in the table.
        return -1;
    }
    return added;
}

SheetTable savedTable(const SurveyTable &list)
{
    SheetTable table;
    const QList<int> widths = columnWidths();
    // The width list is indexed by grid column, so this yields eleven widths, for columns 1 to 11.
    for (int c = FirstSavedColumn; c < ColumnCount; ++c)
        table.columnWidths << widths.value(c);
    // One sheet row per table row, the header row 0 included.
    table.rows.resize(size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r) {
        auto &row = table.rows[size_t(r)];
        for (int c = FirstSavedColumn; c < ColumnCount; ++c) {
            SheetCellFormat f;
            f.textCell = isTextColumn(c);
            // The header row gets only the text-cell flag, so the ISBN title is a text cell too,
            // with no colour, style or alignment.
            if (r > 0) {
                f.thousands = isThousandsColumn(c);
                const SurveyTable::Look look = list.look(r, c);
                f.background = columnBackground(c);
                f.foreground = look.foreground;
                f.bold = look.bold;
                f.italic = look.italic;
                const Qt::Alignment a = columnAlignment(c);
                // AlignCenter contains AlignHCenter, so centred columns map to Center, right ones
                // to Right and left ones to the sheet's General alignment.
                f.align = a & Qt::AlignHCenter ? SheetCellFormat::Align::Center
                    : a & Qt::AlignRight       ? SheetCellFormat::Align::Right
                                               : SheetCellFormat::Align::General;
            }
            // Each cell registers its format with the table and stores what addFormat() returns
            // next to its text.
            row.push_back({list.cell(r, c), table.addFormat(f)});
        }
    }
    return table;
}

} // namespace SurveyList
