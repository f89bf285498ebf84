/*
 * Implements the row builder that worksheet parsers drive: startRow, then startCell with setValue
 * or setNumber for each cell, then endRow, which passes the collected texts to the row handler.
 * Indexes are 0-based. A row whose index is not past the last emitted one is moved to just after
 * it. Values are formatted by cell type and style and trimmed before storage, and cells at or past
 * the column cap are dropped without error.
 */
#include "xlsxcells.h"

#include "workbook/celltext.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>

namespace {

// A cell of type "d" holds an ISO 8601 date and time.
QString isoDateText(const QString &value)
{
    // A trailing Z is cut before parsing, so a UTC time is shown as written, with no conversion to
    // local time.
    const QDateTime dt = QDateTime::fromString(value.endsWith(u'Z') ? value.chopped(1) : value, Qt::ISODate);
    if (!dt.isValid()) {
        // When the full value does not parse, the first ten characters are tried as a plain date;
        // failing that, the value is returned unchanged.
        const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : value;
    }
    const QTime t = dt.time();
    // A time of exactly midnight is shown as the date alone.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

XlsxCells::XlsxCells(const XlsxReader::Workbook &book, int maxColumns, const SheetReader::RowHandler &onRow)
    : m_book(book), m_maxColumns(maxColumns > 0 ? qMin(maxColumns, MaxColumns) : MaxColumns), m_onRow(onRow)
{ }

bool XlsxCells::fail(const QString &message)
{
    // The position is whatever setPosition last recorded.
    m_error = QStringLiteral("%1, 위치 %2").arg(message).arg(m_position);
    return false;
}

bool XlsxCells::parseReference(QByteArrayView ref, int *column, int *row)
{
    qsizetype i = 0;
    qint64 col = 0, r = 0;
    // Letters in either case; & ~0x20 folds lowercase to uppercase. "BC" gives 2*26+3 = 55, so
    // column 54, and a fourth letter fails.
    for (; i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z')); ++i) {
        if (i >= 3)
            return false;
        col = col * 26 + ((ref[i] & ~0x20) - 'A' + 1);
    }
    // A reference needs at least one letter and at least one digit.
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        // Checking r before the multiply keeps a long run of digits from overflowing qint64.
        if (ref[i] < '0' || ref[i] > '9' || r > MaxRows)
            return false;
        r = r * 10 + (ref[i] - '0');
    }
    // XFD, 24*676+6*26+4 = 16384, is the last column accepted.
    if (col > MaxColumns || r < 1 || r > MaxRows)
        return false;
    *column = int(col - 1);
    *row = int(r - 1);
    return true;
}

bool XlsxCells::startRow(QByteArrayView r)
{
    m_inRow = true;
    m_rowUsed = false;
    m_cells.clear();
    m_nextColumn = 0;
    m_rowIndex = m_nextRow;
    if (r.isEmpty())
        return true;
    qint64 n = 0;
    // from_chars takes no leading sign or space, and the whole text must be consumed.
    const auto res = std::from_chars(r.data(), r.data() + r.size(), n);
    if (res.ec != std::errc() || res.ptr != r.data() + r.size() || n < 1 || n > MaxRows)
        return fail(QStringLiteral("행 번호 '%1'").arg(QString::fromUtf8(r)));
    m_rowIndex = int(n - 1);
    return true;
}

bool XlsxCells::startCell(QByteArrayView r)
{
    int row = 0;
    m_column = m_nextColumn;
    // The row in a cell reference is only range-checked; the row index comes from startRow.
    if (!r.isEmpty() && !parseReference(r, &m_column, &row))
        return fail(QStringLiteral("셀 위치 '%1'").arg(QString::fromUtf8(r)));
    m_nextColumn = m_column + 1;
    return true;
}

void XlsxCells::store(const QString &text)
{
    m_rowUsed = true;
    // Skipped columns are filled with empty strings: a first cell in column 3 leaves entries 0 to
    // 2 empty.
    if (m_cells.size() <= m_column)
        m_cells.resize(m_column + 1);
    m_cells[m_column] = CellText::trimmed(text);
}

bool XlsxCells::setNumber(int style, QByteArrayView value)
{
    value = value.trimmed();
    // An empty value or a column past the cap is skipped, not an error.
    if (value.isEmpty() || m_column >= m_maxColumns)
        return true;
    double v = 0;
    const auto res = std::from_chars(value.data(), value.data() + value.size(), v);
    // Text that is not a whole number is kept as written.
    if (res.ec != std::errc() || res.ptr != value.data() + value.size()) {
        store(QString::fromUtf8(value));
        return true;
    }
    store(CellText::fromNumberAs(m_book.shape(style), v, m_book.date1904));
    return true;
}

bool XlsxCells::setValue(QByteArrayView type, int style, const QString &value, bool inlineString)
{
    if (value.isEmpty() || m_column >= m_maxColumns)
        return true;
    // An "s" cell holding an inline string skips the shared-string lookup and is stored like other
    // text.
    if (type == "s" && !inlineString) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= m_book.sharedStrings.size())
            return fail(QStringLiteral("공유 문자열 %1이(가) 없습니다").arg(value));
        store(m_book.sharedStrings.at(index).toString());
    } else if (type == "b") {
        // Only "1" or "true" in any case counts as true; anything else is false.
        store(CellText::fromBool(value == QLatin1String("1") ||
                                 value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0));
    } else if (type == "d") {
        store(isoDateText(value.trimmed()));
    } else if (type.isEmpty() || type == "n") {
        const QString number = value.trimmed();
        // Only ASCII text goes through the byte-level number parser; other text is stored
        // unchanged.
        if (std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c.unicode() < 128; }))
            return setNumber(style, number.toLatin1());
        store(value);
    } else {
        store(value); // "str" (formula text), "inlineStr", "e" (error code text)
    }
    return true;
}

bool XlsxCells::endRow()
{
    m_inRow = false;
    // Set even for empty rows, so a following row without r= counts on from this one.
    m_nextRow = m_rowIndex + 1;
    if (!m_rowUsed)
        return true;
    // Rows r="5" then r="3" both hold values: the second is handed out as index 5, right after the
    // first.
    if (m_rowIndex <= m_lastEmitted)
        m_rowIndex = m_lastEmitted + 1; // out of order: keep document order
    if (m_rowIndex >= MaxRows)
        return fail(QStringLiteral("행 번호가 시트 범위를 넘습니다"));
    if (!m_onRow(m_rowIndex, m_cells)) {
        // Stopping at the handler's request is not an error, so error() stays empty for callers to
        // tell the cases apart.
        m_error.clear();
        return false;
    }
    m_lastEmitted = m_rowIndex;
    m_nextRow = m_rowIndex + 1;
    return true;
}
