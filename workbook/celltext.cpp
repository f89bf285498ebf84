/*
 * Turns worksheet cell values into the text of a work list. fromNumber prints a number with
 * std::to_chars in 15-digit scientific form, then rewrites those digits as a plain decimal.
 * fromDate and fromDuration round a serial to whole seconds, and they fall back to fromNumber for
 * values they cannot show. numberShape reads a format code from left to right, skipping quoted
 * text, escaped characters and bracketed parts, and the first date, time or elapsed-time part it
 * meets decides the shape that fromNumberAs applies.
 */
#include "celltext.h"

#include "records/marcscan.h"

#include <QDate>
#include <charconv>
#include <cmath>

namespace CellText {

QString fromNumber(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    // This test also catches -0.0, so the text never reads "-0".
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits in scientific form: "-d.dddddddddddddde+XXX".
    char sci[40];
    // Precision 14 counts the digits after the point, which gives 15 significant digits, with
    // to_chars rounding the rest. For 0.1 + 0.2 the result is "3.00000000000000e-01".
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const char *end = res.ptr;
    const char *p = sci;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[20];
    int count = 0;
    // Keeps the mantissa digits without the point and stops at the exponent marker, so at most 15
    // digits are kept.
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    int exponent = 0;
    // from_chars accepts a leading minus but not a plus, so a plus sign is stepped over.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    // Drops trailing zeros but always keeps one digit. "300000000000000" becomes "3", and with
    // exponent -1 whole is 0, so the text is "0.3".
    while (count > 1 && digits[count - 1] == '0')
        --count;

    // Plain form: at most 308 leading or trailing zeros around 15 digits.
    char out[340];
    int n = 0;
    if (negative)
        out[n++] = '-';
    // For 15000 the digits are "15" and the exponent is 4, so whole is 5 and zeros fill the rest:
    // "15000". For 12.5 whole is 2, and "5" goes after the point.
    const int whole = exponent + 1; // digits before the decimal point
    if (whole <= 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -whole; ++i)
            out[n++] = '0';
        for (int i = 0; i < count; ++i)
            out[n++] = digits[i];
    } else {
        for (int i = 0; i < whole; ++i)
            out[n++] = i < count ? digits[i] : '0';
        if (whole < count) {
            out[n++] = '.';
            for (int i = whole; i < count; ++i)
                out[n++] = digits[i];
        }
    }
    return QString::fromLatin1(out, n);
}

QString fromDate(double serial, bool date1904)
{
    // The negated comparison also sends NaN to fromNumber.
    if (!(serial >= 0) || serial >= 2958466) // 2958466 is 10000-01-01
        return fromNumber(serial);
    // The serial is rounded to the second before days and secondOfDay are split, so a value like
    // 0.9999999 rolls into the next day.
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    const qint64 days = seconds / 86400;
    const int secondOfDay = int(seconds % 86400);
    char text[24];
    auto two = [&text](int at, int v) {
        text[at] = char('0' + v / 10);
        text[at + 1] = char('0' + v % 10);
    };
    auto time = [&](int at) {
        two(at, secondOfDay / 3600);
        text[at + 2] = ':';
        two(at + 3, secondOfDay / 60 % 60);
        text[at + 5] = ':';
        two(at + 6, secondOfDay % 60);
    };
    // Only the 1900 system has no date on day 0: serial 0 gives "00:00:00" there, while the 1904
    // system shows 1904-01-01.
    if (days == 0 && !date1904) {
        time(0); // a time of day alone
        return QString::fromLatin1(text, 8);
    }
    // In the 1900 system, day 59 is 31 December 1899 plus 59, which is 28 February 1900. Day 61 is
    // 30 December 1899 plus 61, which is 1 March 1900.
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else if (days == 60) {
        return fromNumber(serial); // 1900-02-29 does not exist
    } else {
        // The 1900 system counts a 29 February 1900 that never was: serials from 61 on are one day off.
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
    }
    const int year = date.year();
    // Years here run from 1900 to 9999, so the two two-digit halves always make four digits.
    two(0, year / 100);
    two(2, year % 100);
    text[4] = '-';
    two(5, date.month());
    text[7] = '-';
    two(8, date.day());
    if (secondOfDay == 0)
        return QString::fromLatin1(text, 10);
    text[10] = ' ';
    time(11);
    return QString::fromLatin1(text, 19);
}

QString fromDuration(double days)
{
    // NaN fails this comparison too, so it also goes to fromNumber.
    if (!(std::fabs(days) < 3652500))
        return fromNumber(days);
    // The sign is kept apart from the rounded magnitude. 12.3 days is 1062720 seconds, which is
    // 295 whole hours and 12 minutes.
    const qint64 total = std::llround(std::fabs(days) * 86400.0);
    const int second = int(total % 60);
    const int minute = int(total / 60 % 60);
    // There is no minus sign when the value rounds to zero seconds. Hours are never padded, so one
    // hour reads "1:00:00".
    QString text = days < 0 && total > 0 ? QStringLiteral("-") : QString();
    text += QString::number(total / 3600);
    text += minute < 10 ? QStringLiteral(":0") : QStringLiteral(":");
    text += QString::number(minute);
    text += second < 10 ? QStringLiteral(":0") : QStringLiteral(":");
    text += QString::number(second);
    return text;
}

QString fromNumberAs(NumberShape shape, double value, bool date1904)
{
    switch (shape) {
    case NumberShape::Date: return fromDate(value, date1904);
    case NumberShape::Duration: return fromDuration(value);
    case NumberShape::Number: break;
    }
    return fromNumber(value);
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
    default: return QStringLiteral("#N/A");
    }
}

QString trimmed(const QString &text)
{
    // Returns the same QString when nothing was removed, so no new string is built.
    const QStringView kept = marcscan::trimmed(QStringView(text));
    return kept.size() == text.size() ? text : kept.toString();
}

bool isBuiltInDateFormat(int formatId)
{
    return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
        (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
}

bool isDateFormat(int formatId, const QString &formatCode)
{
    return numberShape(formatId, formatCode) != NumberShape::Number;
}

NumberShape numberShape(int formatId, const QString &formatCode)
{
    constexpr int kElapsedHours = 46; // built-in "[h]:mm:ss"
    // Id 46 is tested before the built-in date ranges, which also contain it, so it yields
    // Duration.
    if (formatCode.isEmpty())
        return formatId == kElapsedHours    ? NumberShape::Duration
            : isBuiltInDateFormat(formatId) ? NumberShape::Date
                                            : NumberShape::Number;
    if (formatCode.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return NumberShape::Number;
    bool inQuote = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i];
        if (inQuote) {
            // A quoted run ends at the next double quote, and the characters inside it are never
            // tested.
            inQuote = c != u'"';
            continue;
        }
        switch (c.unicode()) {
        case u'"': inQuote = true; break;
        case u'\\':
        case u'_':
        // Together with the loop's own step, this skips the character after the marker. A marker
        // at the very end simply ends the scan.
        case u'*': ++i; break; // escaped, spacing and fill characters
        case u'[': {
            // [h], [mm], [ss] are elapsed-time parts; [Red], [$-412], [>100] are not.
            const qsizetype close = formatCode.indexOf(u']', i);
            // The inner text is lower-cased, so "[H]" counts. An unclosed bracket takes the rest
            // of the code.
            const QString inner = formatCode.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // A part is elapsed time only when all of it is one repeated h, m or s: "[hh]"
            // qualifies, while "[Red]" and "[h:mm]" do not.
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size() &&
                (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's'))
                return NumberShape::Duration;
            // Jumps to the closing bracket so that the loop's step moves past it. Without a
            // closing bracket the scan ends.
            i = close < 0 ? formatCode.size() : close;
            break;
        }
        default: {
            const QChar l = c.toLower();
            // The first such letter outside skipped parts decides the shape, so "[h]:mm" is a
            // Duration but "mm:[ss]" is a Date.
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return NumberShape::Date;
            break;
        }
        }
    }
    return NumberShape::Number;
}

} // namespace CellText
