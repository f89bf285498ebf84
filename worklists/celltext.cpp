/*
 * Turns raw spreadsheet cell values into display text: numbers as plain decimals with up to 15
 * significant digits, date serials as ISO dates and times, and error codes as their error words.
 * It also trims blanks and control characters. From a format id or format code, it decides whether
 * a cell is a date. fromDate falls back to fromNumber for serials it cannot show as a date. The
 * functions keep no state.
 */
#include "celltext.h"

#include <QDate>
#include <charconv>
#include <cmath>

namespace {

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

namespace CellText {

QString fromNumber(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits in scientific form: "d.dddddddddddddde+XX".
    char buf[40];
    // Fourteen digits after the point gives 15 significant digits. For example, 1234.5 becomes
    // "1.23450000000000e+03".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view text(buf, std::size_t(res.ptr - buf));
    const std::size_t e = text.find('e');
    std::string digits;
    bool negative = false;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] == '-')
            negative = true;
        else if (text[i] >= '0' && text[i] <= '9')
            digits.push_back(text[i]);
    }
    int exponent = 0;
    // A leading '+' is skipped before parsing the exponent, since from_chars does not accept it; a
    // '-' is parsed as part of the number.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // Trailing zeros are dropped, but at least one digit is kept. For 1234.5, the digits
    // "123450000000000" become "12345".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out.push_back('-');
    const int intDigits = exponent + 1;   // digits before the decimal point
    // For 0.00125, the digits are "125" and the exponent is -3, so intDigits is -2 and the output
    // is "0." + "00" + "125".
    if (intDigits <= 0) {
        out += "0.";
        out.append(std::size_t(-intDigits), '0');
        out += digits;
    } else if (std::size_t(intDigits) >= digits.size()) {
        out += digits;
        out.append(std::size_t(intDigits) - digits.size(), '0');
    } else {
        out += digits.substr(0, std::size_t(intDigits));
        out.push_back('.');
        out += digits.substr(std::size_t(intDigits));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString fromDate(double serial, bool date1904)
{
    // The negated comparison also sends NaN to fromNumber.
    if (!(serial >= 0) || serial >= 2958466)   // 2958466 is 10000-01-01
        return fromNumber(serial);
    // The serial is rounded to whole seconds before being split. For 1.5, that is 129600 seconds:
    // day 1 and second 43200, which shows as "12:00:00".
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    const qint64 days = seconds / 86400;
    const qint64 secondOfDay = seconds % 86400;
    const QString time = twoDigits(int(secondOfDay / 3600)) + u':' + twoDigits(int(secondOfDay / 60 % 60)) + u':'
                         + twoDigits(int(secondOfDay % 60));
    // In the 1900 system, a serial below one day shows only the time. In the 1904 system, day 0 is
    // 1904-01-01 and keeps its date.
    if (days == 0 && !date1904)
        return time;   // a time of day alone
    // Day 1 counts from 1899-12-31, giving 1900-01-01. Day 61 counts from 1899-12-30, giving
    // 1900-03-01.
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else if (days == 60) {
        return fromNumber(serial);   // 1900-02-29 does not exist
    } else {
        // The 1900 system counts a 29 February 1900 that never was: serials from 61 on are one day off.
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
    }
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (secondOfDay != 0)
        text += u' ' + time;
    return text;
}

QString fromErrorCode(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    // Codes outside the table are shown as "#N/A".
    default: return QStringLiteral("#N/A");
    }
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    // Every character up to code 32 counts as blank: the space and all control characters.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    // When nothing was trimmed, the same string comes back unchanged.
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

bool isBuiltInDateFormat(int formatId)
{
    return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36)
           || (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
}

bool isDateFormat(int formatId, const QString &formatCode)
{
    // With no format code, the built-in id ranges alone decide.
    if (formatCode.isEmpty())
        return isBuiltInDateFormat(formatId);
    if (formatCode.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    bool inQuote = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i];
        if (inQuote) {
            // Inside double quotes every character is literal, up to the closing quote.
            inQuote = c != u'"';
            continue;
        }
        switch (c.unicode()) {
        case u'"': inQuote = true; break;
        // Each of these characters makes the loop skip the character that follows it.
        case u'\\': case u'_': case u'*': ++i; break;   // escaped, spacing and fill characters
        case u'[': {
            // [h], [mm], [ss] are elapsed-time parts; [Red], [$-412], [>100] are not.
            const qsizetype close = formatCode.indexOf(u']', i);
            const QString inner = formatCode.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // "[hh]" gives "hh": every character is the same and is h, m or s, so the format is a
            // date. "[red]" is not. Either way, the scan goes on after ']', or to the end when ']'
            // is missing.
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size()
                && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's'))
                return true;
            i = close < 0 ? formatCode.size() : close;
            break;
        }
        default: {
            const QChar l = c.toLower();
            // Any unquoted, unescaped d, m, y, h or s makes a date. "yyyy-mm-dd" is a date; "0.00"
            // is not.
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return true;
            break;
        }
        }
    }
    return false;
}

} // namespace CellText
