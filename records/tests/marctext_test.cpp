/*
 * Checks the text helpers on QString and on byte arrays alike. MarcToPrintable shows 0x1F, 0x1E
 * and 0x1D as "$", "%" and "&" and leaves other characters alone. ReplaceAllText replaces from
 * left to right. IsDigitsOnly accepts ASCII 0 to 9 only, and ZeroPad pads a number with zeros to a
 * width.
 */
#include "records/marctext.h"
#include "printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MarcText, MarcToPrintable)
{
    EXPECT_EQ(MarcToPrintable(u"a\x1F"
                              "b\x1E\x1D\x1C"_s),
              u"a$b%&\x1C"_s);
    // The byte form leaves a multibyte UTF-8 sequence exactly as it is.
    EXPECT_EQ(MarcToPrintable(QByteArray("a\x1F"
                                         "b\x1E\x1D\xEA\xB0\x80")),
              QByteArray("a$b%&\xEA\xB0\x80"));
}

TEST(MarcText, ReplaceAllText)
{
    struct Case {
        QString text, search, replacement, expected;
    };
    // An empty search, or an empty text, comes back unchanged.
    const Case cases[] = {
        {u"a$b$c"_s, u"$"_s, u"\x1F"_s,
         u"a\x1F"
         "b\x1F"
         "c"_s},
        {u"aaa"_s, u"aa"_s, u"b"_s, u"ba"_s}, // occurrences do not overlap
        {u"aXa"_s, u"a"_s, u"aa"_s, u"aaXaa"_s}, // inserted text is not searched again
        {u"abc"_s, u"x"_s, u"y"_s, u"abc"_s},
        {u"abc"_s, u""_s, u"y"_s, u"abc"_s},
        {u""_s, u"a"_s, u"b"_s, u""_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ReplaceAllText(c.text, c.search, c.replacement), c.expected);
        // The same cases, given as UTF-8 bytes, must give the same results.
        EXPECT_EQ(ReplaceAllText(c.text.toUtf8(), c.search.toUtf8(), c.replacement.toUtf8()), c.expected.toUtf8());
    }
}

TEST(MarcText, IsDigitsOnly)
{
    // An empty string counts as digits only.
    EXPECT_TRUE(IsDigitsOnly(u""));
    EXPECT_TRUE(IsDigitsOnly(u"0123456789"));
    EXPECT_FALSE(IsDigitsOnly(u"12a"));
    EXPECT_FALSE(IsDigitsOnly(u" 12"));
    EXPECT_FALSE(IsDigitsOnly(u"١٢")); // other scripts' digits are no decimal digits here
    EXPECT_FALSE(IsDigitsOnly(u"１２")); // nor are full-width ones
    EXPECT_TRUE(IsDigitsOnly(QByteArrayView("00140")));
    EXPECT_FALSE(IsDigitsOnly(QByteArrayView("0014\xB0")));
}

TEST(MarcText, ZeroPad)
{
    EXPECT_EQ(ZeroPad(5, 4), u"0005");
    EXPECT_EQ(ZeroPad(140, 5), u"00140");
    EXPECT_EQ(ZeroPad(0, 5), u"00000");
    EXPECT_EQ(ZeroPad(123456, 5), u"123456"); // never cut
    EXPECT_EQ(ZeroPad(7, 0), u"7");
    // The minus sign counts toward the width, so -5 at width four is "-005".
    EXPECT_EQ(ZeroPad(-5, 4), u"-005");
}

} // namespace
