#pragma once

#include <QString>
#include <QtGlobal>

// How a worksheet cell's value becomes the text a work list stores: numbers as their plain decimal
// digits (15 significant digits, as the spreadsheet keeps them, never in exponent form), dates in the
// Korean short form, booleans as TRUE/FALSE, errors as their code text; then leading and trailing
// characters of code 32 and below removed.
namespace CellText {

// 9788912345678 -> "9788912345678", 15000 -> "15000", 0.5 -> "0.5", 0.1 + 0.2 -> "0.3".
QString fromNumber(double value);

// A date serial number in the workbook's date system: "2018-01-14"; "2018-01-14 13:45:00" with a
// time of day; "13:45:00" for a time alone (serial below 1). A serial that names no date (negative,
// the 1900 system's nonexistent 29 February, past year 9999) gives the number's text.
QString fromDate(double serial, bool date1904);

// Elapsed time of a number of days, in hours past 24 as duration formats ([h]:mm:ss) show it:
// 1 -> "24:00:00", 12.3 -> "295:12:00", -0.5 -> "-12:00:00". Beyond 10,000 years, the number's text.
QString fromDuration(double days);

inline QString fromBool(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// BIFF error codes (0x07 -> "#DIV/0!"); unknown codes give "#N/A".
QString fromErrorCode(int code);

// Removes leading and trailing characters of code 32 and below (blanks and control characters).
QString trimmed(const QString &text);

// Whether a number format shows a date or a time: the built-in ids of dates and times, or a format
// code that holds date or time letters outside quoted text, escapes and [colour] or [$-locale] parts.
bool isDateFormat(int formatId, const QString &formatCode);
bool isBuiltInDateFormat(int formatId);

// What a number format makes of its number: the number itself, a date or time of day, or an elapsed
// time (a format whose first time part is [h], [mm] or [ss], or the built-in "[h]:mm:ss").
enum class NumberShape : quint8 { Number, Date, Duration };
NumberShape numberShape(int formatId, const QString &formatCode);
// The cell text of a number in its format's shape.
QString fromNumberAs(NumberShape shape, double value, bool date1904);

} // namespace CellText
