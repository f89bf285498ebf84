#pragma once

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QStringList>

// Small ISBN, date, markup and URL helpers shared by the inspection lookup and the price survey.
// All are stateless and safe to call from any thread.

// The thirteen-digit form of a ten-character ISBN: "978" (or "979" for a text beginning "11"),
// the first nine characters and the EAN-13 check digit. The ISBN-10's own check character is
// never looked at. Answers "0" when a character before the last is not a digit, and also for a
// text that is not ten characters long.
QString Isbn10To13(const QString &isbn10);

// Reads an RFC 822 date of the item-lookup service ("Sun, 14 Jan 2018 00:00:00 GMT") from its
// first 31 characters into a date-time with the text's own field values: whatever follows the
// seconds (a zone name or offset) is ignored and nothing is converted between time zones. The
// result is held in UTC only so that no local daylight-saving rule can move it.
// Answers zeroDateTime() for an unknown month name, for year 0, and for a text without a comma
// or that ends before the seconds. Throws std::invalid_argument when a day, year, hour, minute or
// second is no number or the fields make no valid date or time (31 April, hour 24).
QDateTime ParseFeedDate(const QString &text);

// 30 December 1899 00:00, the zero date-time that ParseFeedDate answers for unreadable dates.
QDateTime zeroDateTime();

// 1 to 12 for "Jan" to "Dec", letter case ignored; 0 for any other text.
int MonthOfName(const QString &name);

// Removes every "<" with the first ">" after it and everything between them. Text outside
// tags, line breaks and entities stay as they are; a "<" that no ">" follows stays with the rest.
QString StripTags(const QString &text);

enum class ReplaceFlag {
    ReplaceAll = 0x1, // every occurrence instead of the first only
    IgnoreCase = 0x2,
};
Q_DECLARE_FLAGS(ReplaceFlags, ReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReplaceFlags)

// Replaces search text i by replacement i, pair after pair, each pair working on the output of
// the pairs before it. An empty search text changes nothing. Throws std::logic_error
// "Pattern array lengths differ" when the two lists differ in length.
QString MultiReplace(const QString &text, const QStringList &searches, const QStringList &replacements,
                     ReplaceFlags flags);

// Escapes a text for a URL query: letters, digits and "&-./:;=?_" stay; any other character
// below 128 becomes "%" and two upper-case hex digits; any other 16-bit code becomes "%u" and
// four. "&", "=" and "?" are not escaped, so a value holding them changes the query's structure.
QString EscapeQuery(const QString &text);
