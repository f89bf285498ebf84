/*
 * Checks how CellText turns raw cell values into the texts a list shows. Numbers come out as plain
 * decimal digits kept to 15 significant places, date serials as year-month-day with a time only
 * when there is one, and durations as hours that run past 24. Booleans and error codes come out as
 * their sheet words, and a format id or code is sorted into a date, duration or number shape. Each
 * table-driven test passes one value through a static CellText function, compares the exact text
 * and streams the input on failure, so the failing row is named.
 */
#include "workbook/celltext.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(CellText, NumbersArePlainDecimalDigits)
{
    // The expected texts keep 15 significant digits and never use an exponent. For example,
    // 123456789012345678 rounds to 123456789012346 followed by three zeros, 1e20 is spelled out in
    // 21 digits, 1.5e-7 gets its leading zeros, and -0.0 loses its sign. NAN has no digits and
    // becomes an error word.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {9788912345678.0, "9788912345678"}, // an ISBN stored as a number
        {15000, "15000"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {0.1 + 0.2, "0.3"}, // 15 significant digits, as the sheet keeps them
        {1e20, "100000000000000000000"},
        {1.5e-7, "0.00000015"},
        {123456789012345678.0, "123456789012346000"},
        {-0.0, "0"},
        {37.716666666666669, "37.7166666666667"},
        {NAN, "#NUM!"},
    };
    // Each value goes through fromNumber and toStdString, so a mismatch prints both texts side by
    // side.
    for (const auto &c : cases)
        EXPECT_EQ(CellText::fromNumber(c.value).toStdString(), c.text) << c.value;
}

TEST(CellText, DatesInTheKoreanShortForm)
{
    // A serial counts days from the start of the chosen date system. 43114.999999 is about
    // 86399.91 seconds into the day, which rounds to the next midnight, so the next date shows
    // with no time part. Serial 60 of the 1900 system has no calendar day, so it is written as a
    // plain number, as are negative serials and serials past year 9999.
    const struct {
        double serial;
        bool date1904;
        const char *text;
    } cases[] = {
        {43114, false, "2018-01-14"},
        {43114.5, false, "2018-01-14 12:00:00"},
        {43114.999999, false, "2018-01-15"}, // rounds to the second
        {0.75, false, "18:00:00"}, // a time of day alone
        {1, false, "1900-01-01"},
        {59, false, "1900-02-28"},
        {61, false, "1900-03-01"}, // after the 1900 system's 29 February
        {60, false, "60"}, // that day never was
        {1, true, "1904-01-02"},
        {0, true, "1904-01-01"},
        {-1, false, "-1"},
        {3e6, false, "3000000"}, // past year 9999
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellText::fromDate(c.serial, c.date1904).toStdString(), c.text) << c.serial;
}

// Characters of code 32 and below are trimmed from both ends and inner ones are left. Wider spaces
// such as the ideographic space and the no-break space count as text.
TEST(CellText, TrimsCharactersOfCode32AndBelowOnly)
{
    EXPECT_EQ(CellText::trimmed(QStringLiteral(" \t\r\n 도서 명 \x01")), QStringLiteral("도서 명"));
    EXPECT_EQ(CellText::trimmed(QStringLiteral("\u3000전각\u00A0")), QStringLiteral("\u3000전각\u00A0"));
    // A string of spaces only trims to nothing, which compares equal to an empty QString.
    EXPECT_EQ(CellText::trimmed(QStringLiteral("   ")), QString());
    EXPECT_EQ(CellText::fromBool(true), QStringLiteral("TRUE"));
    // Error code 0x07 is the code this test expects to read as the division error.
    EXPECT_EQ(CellText::fromErrorCode(0x07), QStringLiteral("#DIV/0!"));
}

TEST(CellText, TellsDateFormatsFromNumberFormats)
{
    // When the code is empty, the built-in id decides on its own: 14, 22, 31 and 46 are dates,
    // while 2 and 49 are not. Id 164 is decided by its code. Date letters count there, but a
    // quoted word, a color tag, an exponent or General does not make a date.
    const struct {
        int id;
        const char *code;
        bool date;
    } cases[] = {
        {14, "", true},
        {22, "", true},
        {31, "", true}, // Korean built-in yyyy"년" mm"월" dd"일"
        {2, "", false},
        {49, "", false},
        {164, "yyyy\\-mm\\-dd;@", true},
        {164, "yyyy\"년\" m\"월\" d\"일\"", true},
        {164, "[$-412]AM/PM h:mm", true},
        {164, "[h]:mm:ss", true},
        {164, "[HH]", true},
        {46, "", true},
        {164, "#,##0\"원\"", false},
        {164, "\"day\" 0", false},
        {164, "[Red]0.00", false},
        {164, "0.00E+00", false},
        {164, "General", false},
        {164, "_(* #,##0_);_(* (#,##0)", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellText::isDateFormat(c.id, QString::fromUtf8(c.code)), c.date) << c.code;
}

TEST(CellText, TellsDurationsFromDatesAndNumbers)
{
    using Shape = CellText::NumberShape;
    // Bracketed elapsed-time tokens ([h], [HH], [mm], [ss]) make a duration, even after a locale
    // tag. A plain time of day such as h:mm or built-in 21 stays a date, and a bracket inside
    // quoted text counts for nothing.
    const struct {
        int id;
        const char *code;
        Shape shape;
    } cases[] = {
        {46, "", Shape::Duration}, // built-in [h]:mm:ss
        {21, "", Shape::Date}, // built-in h:mm:ss, a time of day
        {164, "[HH]", Shape::Duration},
        {164, "[h]:mm:ss", Shape::Duration},
        {164, "[mm]:ss", Shape::Duration},
        {164, "[ss].00", Shape::Duration},
        {164, "[$-412][h]:mm", Shape::Duration},
        {164, "\"[h]\" yyyy-mm-dd", Shape::Date}, // quoted text is no part
        {164, "h:mm", Shape::Date},
        {164, "[Red]0.00", Shape::Number},
    };
    // numberShape takes the same id-and-code pair as isDateFormat but answers with three shapes
    // instead of two.
    for (const auto &c : cases)
        EXPECT_EQ(CellText::numberShape(c.id, QString::fromUtf8(c.code)), c.shape) << c.code;
}

TEST(CellText, WritesDurationsInHoursPast24)
{
    // A duration is days times 24 hours. For example, 12.3 days is 295.2 hours, written 295:12:00;
    // 0.0625 days is 1.5 hours; 1/86400 is one second. A negative value keeps its sign, and a
    // value as large as 4e6 days is written as a plain number.
    const struct {
        double days;
        const char *text;
    } cases[] = {
        {1, "24:00:00"},          {12.3, "295:12:00"}, {0, "0:00:00"},   {0.0625, "1:30:00"},
        {1.0 / 86400, "0:00:01"}, {-0.5, "-12:00:00"}, {4e6, "4000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellText::fromDuration(c.days).toStdString(), c.text) << c.days;
    // fromNumberAs picks the writer from the shape, so the same value 1 reads as a full day of
    // hours, as the first day of the 1900 system, or as the digit itself.
    EXPECT_EQ(CellText::fromNumberAs(CellText::NumberShape::Duration, 1, false), QStringLiteral("24:00:00"));
    EXPECT_EQ(CellText::fromNumberAs(CellText::NumberShape::Date, 1, false), QStringLiteral("1900-01-01"));
    EXPECT_EQ(CellText::fromNumberAs(CellText::NumberShape::Number, 1, false), QStringLiteral("1"));
}
