/*
 * Turns MARC records into call-number work-list rows and writes those rows as a workbook, with
 * every column rule indexed by the Column enum. Each row starts with an empty tick cell and a
 * number; the record's values from rowValues follow, so they begin at ColIsbn. With copies,
 * marcRows repeats the record's row once per copy and overwrites only the copy-specific columns.
 * savedTable reuses the same titles, widths, centring, backgrounds and text columns for columns No
 * to 등록번호.
 */
#include "callnumlist.h"

#include "marcworklistfile.h"
#include "records/marccopies.h"

namespace CallNumList {

QStringList columnTitles()
{
    return {QString(),
            QStringLiteral("No"),
            QStringLiteral("ISBN"),
            QStringLiteral("도서명"),
            QStringLiteral("저자"),
            QStringLiteral("출판사"),
            QStringLiteral("별치기호(049$f)"),
            QStringLiteral("분류번호(090$a)"),
            QStringLiteral("저자기호(090$b)"),
            QStringLiteral("권차번호(090$c)"),
            QStringLiteral("복본(049$c)"),
            QStringLiteral("등록번호(049$l)")};
}

// One width per column, twelve in all, in Column order, with ColCheck first.
QList<int> columnWidths() { return {34, 45, 65, 57, 42, 57, 114, 117, 117, 116, 86, 113}; }

bool isCentred(int column)
{
    return column == ColCheck || column == ColNo || (column >= ColLocation && column <= ColRegNo);
}

QColor columnBackground(int column)
{
    return column >= ColLocation && column <= ColRegNo ? QColor(0xA4, 0xA0, 0xA0) : QColor();
}

QStringList marcRow(const MarcWorkListFile &file, int i, int number)
{
    QStringList row;
    row.reserve(ColumnCount);
    row << QString() << QString::number(number) << file.rowValues(i);
    return row;
}

QList<QStringList> marcRows(const MarcWorkListFile &file, int i, bool byCopies, int number)
{
    if (!byCopies)
        return {marcRow(file, i, number)};
    QList<MarcCopy> copies;
    QStringList title;
    title.reserve(ColumnCount);
    // Passing the list makes rowValues also fill in the record's copies. Here the record's own
    // values serve as the template that every copy row starts from.
    title << QString() << QString::number(number) << file.rowValues(i, &copies);
    if (copies.isEmpty())
        return {title};
    // A copy with no location takes the first non-empty location among the record's copies; for
    // example, copies with locations "", "R" and "" all get "R".
    QString firstLocation;
    for (const MarcCopy &copy : copies) {
        if (!copy.location.isEmpty()) {
            firstLocation = copy.location;
            break;
        }
    }
    QList<QStringList> rows;
    rows.reserve(copies.size());
    for (const MarcCopy &copy : copies) {
        QStringList row = title;
        // Copies are numbered on consecutively: starting from 5, three copies become 5, 6 and 7.
        row[ColNo] = QString::number(number++);
        row[ColLocation] = copy.location.isEmpty() ? firstLocation : copy.location;
        // Without a volume of its own, the copy keeps the record's value for this column.
        if (!copy.volume.isEmpty())
            row[ColVolume] = copy.volume;
        row[ColCopy] = copy.copyNo;
        row[ColRegNo] = copy.registrationNo;
        rows << std::move(row);
    }
    return rows;
}

QStringList labelFields(const QStringList &row)
{
    QStringList fields;
    for (int c = ColLocation; c <= ColRegNo; ++c)
        fields << row.value(c);
    return fields;
}

SheetTable savedTable(const QList<QStringList> &rows)
{
    SheetTable table;
    const QList<int> widths = columnWidths();
    // The saved columns are 1 to 11, so the workbook gets eleven widths and leaves out the tick
    // column.
    for (int c = kFirstSavedColumn; c <= kLastSavedColumn; ++c)
        table.columnWidths << widths.value(c);
    const QStringList titles = columnTitles();
    // One extra row at index 0 for the titles, so data row r comes from rows[r - 1].
    table.rows.resize(size_t(rows.size()) + 1);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        auto &out = table.rows[r];
        out.reserve(size_t(kLastSavedColumn - kFirstSavedColumn + 1));
        for (int c = kFirstSavedColumn; c <= kLastSavedColumn; ++c) {
            SheetCellFormat f;
            f.textCell = isTextColumn(c);
            // The title row gets only the text-cell flag; the grey background and centring apply
            // to data rows alone.
            if (r > 0) {
                f.background = columnBackground(c);
                f.align = isCentred(c) ? SheetCellFormat::Align::Center : SheetCellFormat::Align::General;
            }
            out.push_back({r == 0 ? titles.value(c) : rows[qsizetype(r) - 1].value(c), table.addFormat(f)});
        }
    }
    return table;
}

} // namespace CallNumList
