/*
 * Checks the records text helpers against tables of inputs and expected outputs: ISBN-10 to
 * ISBN-13 conversion, month names, feed dates, tag stripping, chained replacement and query
 * escaping. Each test walks its table in a loop, and SCOPED_TRACE puts the input into any failure
 * message, so a failing row can be told apart from the rest. The throwing paths have tests of
 * their own: feed dates that raise std::invalid_argument, and replacement lists of unequal length
 * that raise std::logic_error.
 */
#include "records/textutils.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TEST(Isbn10To13, Cases)
{
    struct Case {
        QString in;
        QString out;
    };
    // First row worked through: "978" plus "891234567" gives 978891234567, whose digits weighted 1
    // and 3 in turn sum to 38 + 3·31 = 131, so the check digit is (10 − 1) % 10 = 9. For
    // "8900000030" the sum is 26 + 3·18 = 80, and 10 − 0 = 10 becomes 0.
    const Case cases[] = {
        {u"8912345678"_s, u"9788912345679"_s},
        {u"891234567X"_s, u"9788912345679"_s}, // the ISBN-10 check character is never looked at
        {u"8912345670"_s, u"9788912345679"_s}, // a wrong one does not matter either
        {u"0306406152"_s, u"9780306406157"_s},
        {u"1112345678"_s, u"9791112345677"_s}, // "11" takes the 979 prefix
        {u"8900000030"_s, u"9788900000030"_s}, // a check sum of 10 gives the digit 0
        {u"89-1234567"_s, u"0"_s},
        {u"A912345678"_s, u"0"_s},
        {u"891234567"_s, u"0"_s}, // other lengths never come from the callers
        {u"89123456789"_s, u"0"_s},
        {u""_s, u"0"_s},
        {u"８912345678"_s, u"0"_s}, // only ASCII digits count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(Isbn10To13(c.in), c.out);
    }
}

TEST(MonthOfName, Cases)
{
    // The whole text must equal a three-letter name, so "January", "Ja" and " Jan" answer 0; only
    // letter case is ignored.
    const std::pair<QString, int> cases[] = {
        {u"Jan"_s, 1},     {u"feb"_s, 2}, {u"MAR"_s, 3}, {u"Apr"_s, 4},  {u"May"_s, 5},  {u"Jun"_s, 6},
        {u"Jul"_s, 7},     {u"Aug"_s, 8}, {u"Sep"_s, 9}, {u"Oct"_s, 10}, {u"Nov"_s, 11}, {u"dEC"_s, 12},
        {u"January"_s, 0}, {u"Ja"_s, 0},  {u""_s, 0},    {u"Foo"_s, 0},  {u" Jan"_s, 0},
    };
    for (const auto &[name, month] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(MonthOfName(name), month);
    }
}

TEST(ParseFeedDate, ReadsTheFieldsAsTheyStand)
{
    struct Case {
        QString in;
        QDateTime out;
    };
    // The expected values are built in UTC, like the parser's results, so EXPECT_EQ compares them
    // without any local zone shift.
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    // "Wednesday, 14 Jan 2018 10:30:456" is 32 characters long, so the 31-character cut leaves the
    // seconds as "45". "Sun, xx Foo" answers the zero date rather than throwing, because the month
    // fails before the day becomes a number.
    const Case cases[] = {
        {u"Sun, 14 Jan 2018 00:00:00 GMT"_s, at(2018, 1, 14, 0, 0, 0)},
        {u"Sun, 14 jan 2018 10:30:05 +0900"_s, at(2018, 1, 14, 10, 30, 5)}, // case and zone ignored
        {u"Fri, 05 Oct 2007 00:00:00 GMT"_s, at(2007, 10, 5, 0, 0, 0)},
        {u"Sun, 31 Dec 2023 15:00:00 GMT"_s, at(2023, 12, 31, 15, 0, 0)},
        {u"Sun, 14 Jan 2018 23:59:59"_s, at(2018, 1, 14, 23, 59, 59)}, // seconds up to the end
        {u"Thu, 29 Feb 2024 12:00:00 GMT"_s, at(2024, 2, 29, 12, 0, 0)},
        // Only 31 characters are looked at: what follows them cannot spoil the seconds.
        {u"Sun, 14 Jan 2018 00:00:00 +0900 (KST)"_s, at(2018, 1, 14, 0, 0, 0)},
        // Unreadable dates answer the zero date-time.
        {u"Sun, 14 Foo 2018 00:00:00 GMT"_s, zeroDateTime()},
        {u"Sun, 14 Jan 0 00:00:00 GMT"_s, zeroDateTime()},
        {u"Sun, 14 Jan 0000 00:00:00 GMT"_s, zeroDateTime()},
        {u"Sun, xx Foo 2018 00:00:00 GMT"_s, zeroDateTime()}, // the month is tested first
        {u"14 Jan 2018 00:00:00 GMT"_s, zeroDateTime()}, // no comma
        {u"Sun, 14 Jan 2018 00:00"_s, zeroDateTime()}, // ends before the seconds
        {u"Sun, 14 Jan 2018 00:00:"_s, zeroDateTime()},
        {u"Sun, 14 Jan 2018"_s, zeroDateTime()},
        {u"Sun, 14 Jan"_s, zeroDateTime()},
        {u"2024-01-05"_s, zeroDateTime()},
        {u""_s, zeroDateTime()},
        // The cut after 31 characters can fall inside the seconds.
        {u"Wednesday, 14 Jan 2018 10:30:456"_s, at(2018, 1, 14, 10, 30, 45)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(ParseFeedDate(c.in), c.out);
    }
    EXPECT_EQ(zeroDateTime().date(), QDate(1899, 12, 30));
    EXPECT_EQ(zeroDateTime().time(), QTime(0, 0));
}

TEST(ParseFeedDate, ImpossibleDatesAndNumbersAreErrors)
{
    // "-5" and "20l8" are years other than 0, so they get past the zero-date test and fail the
    // year check; "x4" and "1o" read as -1, which no date or time accepts; the rest are
    // well-formed numbers that make no valid date or time.
    const QString cases[] = {
        u"Mon, 31 Apr 2018 00:00:00 GMT"_s, u"Mon, 29 Feb 2023 00:00:00 GMT"_s, u"Mon, 00 Apr 2018 00:00:00 GMT"_s,
        u"Mon, 14 Apr 2018 24:00:00 GMT"_s, u"Mon, 14 Apr 2018 10:60:00 GMT"_s, u"Mon, 14 Apr 2018 10:00:60 GMT"_s,
        u"Mon, x4 Apr 2018 10:00:00 GMT"_s, u"Mon, 14 Apr 20l8 10:00:00 GMT"_s, u"Mon, 14 Apr 2018 1o:00:00 GMT"_s,
        u"Mon, 14 Apr -5 10:00:00 GMT"_s,
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(ParseFeedDate(text), std::invalid_argument);
    }
}

TEST(StripTags, Cases)
{
    // In "a < b <i>c</i>" the lone "<" pairs with the ">" of "<i>", and then "</i>" goes as well.
    // In "<<b>>" the first "<" pairs with the first ">", which leaves the last ">" with no "<"
    // before it.
    const std::pair<QString, QString> cases[] = {
        {u"<b>15,000</b>원"_s, u"15,000원"_s},
        {u"a > b <i>c</i>"_s, u"a > b c"_s}, // a ">" before the first "<" stays
        {u"no tags at all"_s, u"no tags at all"_s},
        {u""_s, u""_s},
        {u"<td>\n  &amp; 1 </td>"_s, u"\n  &amp; 1 "_s}, // line breaks, blanks and entities stay
        {u"a < b <i>c</i>"_s, u"a c"_s}, // a lone "<" reaches the next tag's ">"
        {u"<b>x</b> and <br"_s, u"x and <br"_s}, // an unclosed "<" keeps the rest
        {u"<<b>>"_s, u">"_s},
        {u"<a href=\"x\"><img src=y></a>end"_s, u"end"_s},
    };
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(StripTags(in), out);
    }
}

TEST(MultiReplace, Cases)
{
    struct Case {
        QString text;
        QStringList searches;
        QStringList replacements;
        ReplaceFlags flags;
        QString out;
    };
    // Chained row: "abc" becomes "bbc" after the first pair and "ccc" after the second. The first
    // row removes each link opening and its quotes, leaving only the addresses and the link texts.
    const Case cases[] = {
        {u"<a href=\"/x\">A</a> <a href=\"/y\">B</a>"_s,
         {u"<a href="_s, u"\""_s},
         {u""_s, u""_s},
         ReplaceFlag::ReplaceAll,
         u"/x>A</a> /y>B</a>"_s},
        {u"aaa"_s, {u"a"_s}, {u"b"_s}, {}, u"baa"_s}, // without ReplaceAll only the first
        {u"AaA"_s, {u"a"_s}, {u"b"_s}, ReplaceFlag::ReplaceAll, u"AbA"_s},
        {u"AaA"_s, {u"a"_s}, {u"b"_s}, ReplaceFlag::ReplaceAll | ReplaceFlag::IgnoreCase, u"bbb"_s},
        {u"AaA"_s, {u"a"_s}, {u"b"_s}, ReplaceFlag::IgnoreCase, u"baA"_s},
        {u"abc"_s, {u"a"_s, u"b"_s}, {u"b"_s, u"c"_s}, ReplaceFlag::ReplaceAll, u"ccc"_s}, // pairs chain
        {u"abc"_s, {u""_s}, {u"x"_s}, ReplaceFlag::ReplaceAll, u"abc"_s}, // an empty search changes nothing
        {u"abc"_s, {}, {}, ReplaceFlag::ReplaceAll, u"abc"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MultiReplace(c.text, c.searches, c.replacements, c.flags), c.out);
    }
}

TEST(MultiReplace, ListsOfDifferentLengthsAreAnError)
{
    // The error text is compared character for character; FAIL() runs only when no exception is
    // thrown.
    try {
        MultiReplace(u"abc"_s, {u"a"_s, u"b"_s}, {u"x"_s}, ReplaceFlag::ReplaceAll);
        FAIL() << "no error";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "Pattern array lengths differ");
    }
}

TEST(EscapeQuery, Cases)
{
    // "+" is 0x2B, the blank 0x20 and the brackets 0x28 and 0x29, each written as "%" and two
    // digits. "가" (0xAC00) is above 127 and takes the four-digit "%u" form.
    const std::pair<QString, QString> cases[] = {
        {u"The Librarian"_s, u"The%20Librarian"_s},
        {u"A+B (2nd ed.)"_s, u"A%2BB%20%282nd%20ed.%29"_s},
        {u"도서관 a&b=c"_s, u"%uB3C4%uC11C%uAD00%20a&b=c"_s},
        {u""_s, u""_s},
        {u"가"_s, u"%uAC00"_s},
        {u"100%"_s, u"100%25"_s},
        {u"\x7f"_s, u"%7F"_s},
        {u"\t\n"_s, u"%09%0A"_s},
        {u"é"_s, u"%u00E9"_s},
        {u"𠀀"_s, u"%uD840%uDC00"_s}, // a character beyond 16 bits gives its two surrogate codes
        {u"&-./09:;=?AZ_az"_s, u"&-./09:;=?AZ_az"_s},
        {u"~!*'\"#"_s, u"%7E%21%2A%27%22%23"_s},
    };
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(EscapeQuery(in), out);
    }
}

} // namespace
