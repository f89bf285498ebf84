/*
 * Keeps a sheet's shared table of cell formats and decides which cell texts can be written as
 * number cells without changing what they show. addFormat deduplicates through a hash from format
 * to index, so equal formats share one index. The constructor puts the default format at index 0.
 * numberValue chooses between text, grouped number and plain number from the cell's format.
 * groupedNumber checks the comma grouping and defers to plainNumber, which accepts only canonical
 * decimals with at most 15 significant digits.
 */
#include "sheettable.h"

#include <algorithm>

size_t qHash(const SheetCellFormat &f, size_t seed) noexcept
{
    // rgb() is used only for valid colours; every invalid colour hashes as the fixed value 1.
    return qHashMulti(seed, f.background.isValid() ? f.background.rgb() : 1u,
                      f.foreground.isValid() ? f.foreground.rgb() : 1u, f.bold, f.italic, f.textCell,
                      static_cast<int>(f.align), f.thousands);
}

SheetTable::SheetTable() { addFormat(SheetCellFormat()); }

quint32 SheetTable::addFormat(const SheetCellFormat &format)
{
    const auto found = m_index.constFind(format);
    if (found != m_index.constEnd())
        return *found;
    // Each new format takes the next position, so indexes stay dense and match formats(); the list
    // and the hash must always be updated together.
    const auto index = static_cast<quint32>(m_formats.size());
    m_formats << format;
    m_index.insert(format, index);
    return index;
}

int SheetTable::columnCount() const
{
    // Widths count as columns too, so a width set past the last cell still raises the count.
    size_t columns = static_cast<size_t>(columnWidths.size());
    for (const auto &row : rows)
        columns = std::max(columns, row.size());
    return static_cast<int>(columns);
}

std::optional<double> SheetTable::numberValue(const SheetCell &cell) const
{
    // A format index out of range is treated like the plain format: neither the text rule nor the
    // thousands rule applies.
    const bool known = cell.format < static_cast<quint32>(m_formats.size());
    if (known && m_formats[cell.format].textCell)
        return std::nullopt;
    if (known && m_formats[cell.format].thousands && cell.text.contains(u','))
        return groupedNumber(cell.text);
    return plainNumber(cell.text);
}

QString SheetTable::numberText(const SheetCell &cell) { return QString(cell.text).remove(u','); }

std::optional<double> SheetTable::groupedNumber(const QString &text)
{
    const QStringList groups = text.split(u',');
    QString digits = groups.first();
    // lead is the number of digits before the first comma, not counting a minus sign; "-43,000"
    // gives 2, and only 1 to 3 is accepted.
    const qsizetype lead = digits.startsWith(u'-') ? digits.size() - 1 : digits.size();
    if (lead < 1 || lead > 3)
        return std::nullopt;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3)
            return std::nullopt;
        digits += groups[i];
    }
    // The digit check runs on the joined text: "43,000" becomes "43000" and reaches plainNumber,
    // while "4a,000" fails here.
    for (qsizetype i = digits.startsWith(u'-') ? 1 : 0; i < digits.size(); ++i)
        if (digits[i] < u'0' || digits[i] > u'9')
            return std::nullopt;
    return plainNumber(digits);
}

std::optional<double> SheetTable::plainNumber(const QString &text)
{
    const qsizetype n = text.size();
    // Empty texts and texts over 40 characters are refused before any scanning.
    if (n == 0 || n > 40)
        return std::nullopt;
    const QChar *p = text.constData();
    auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    qsizetype i = 0;
    const bool negative = p[0] == QLatin1Char('-');
    if (negative)
        ++i;
    const qsizetype intStart = i;
    qint64 whole = 0;
    while (i < n && digit(p[i])) {
        // Only the first 18 integer digits are accumulated, so whole cannot overflow qint64;
        // longer integers fail the 15-digit check below anyway.
        if (i - intStart < 18)
            whole = whole * 10 + (p[i].unicode() - u'0');
        ++i;
    }
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && p[intStart] == QLatin1Char('0')))
        return std::nullopt; // "", "-", "0012345"
    bool fraction = false;
    if (i < n && p[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && digit(p[i]))
            ++i;
        // p[i - 1] is the last fraction digit; a trailing zero is refused because a number cell
        // would not show it.
        if (i == fracStart || p[i - 1] == QLatin1Char('0'))
            return std::nullopt; // "2.", "2.50"
        fraction = true;
    }
    if (i != n)
        return std::nullopt;
    // Significant digits: leading zeros of "0.05" do not count, all others do.
    int significant = 0;
    bool started = false;
    for (qsizetype k = intStart; k < n; ++k) {
        if (p[k] == QLatin1Char('.'))
            continue;
        if (p[k] != QLatin1Char('0'))
            started = true;
        if (started)
            ++significant;
    }
    if (significant > 15)
        return std::nullopt;
    // started stays false only when every digit is zero.
    if (!started && negative)
        return std::nullopt; // "-0", "-0.0" would read back as "0"
    if (!fraction)
        return double(negative ? -whole : whole); // exact: at most 15 digits
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}
