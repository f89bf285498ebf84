/*
 * Tests CodePage: conversion in both directions, which code pages are valid, the process-wide
 * system code page, byte counts, cutting UTF-16 text to a byte budget, and the length of the
 * character that starts at a byte position. The last two tests are driven by tables of cases, and
 * each failure names its input.
 */
#include "records/codepage.h"
#include "printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by the tests and also used to put the system code page back.
const CodePage korean(CodePage::Korean);

TEST(CodePage, KoreanCodePageConvertsHangulBothWays)
{
    ASSERT_TRUE(korean.isValid());
    EXPECT_EQ(korean.encode(u"도서관 A"), QByteArray("\xB5\xB5\xBC\xAD\xB0\xFC A"));
    EXPECT_EQ(korean.decode("\xB5\xB5\xBC\xAD\xB0\xFC A"), u"도서관 A"_s);
    // The extension area of code page 949 (beyond EUC-KR) is there too.
    EXPECT_EQ(korean.encode(u"똠"), QByteArray("\x8C\x63"));
    EXPECT_EQ(korean.decode("\x8C\x63"), u"똠"_s);
}

TEST(CodePage, KnownAndUnknownCodePages)
{
    EXPECT_TRUE(CodePage::utf8().isValid());
    EXPECT_FALSE(CodePage(12345).isValid());
    EXPECT_FALSE(CodePage(0).isValid());
    // The suite expects the system code page to be Korean when it starts. Setting an invalid code
    // page leaves the system one unchanged, and the last step restores Korean for the tests that
    // follow.
    EXPECT_EQ(CodePage::system().number(), CodePage::Korean);
    CodePage::setSystem(CodePage(12345));
    EXPECT_EQ(CodePage::system().number(), CodePage::Korean);
    CodePage::setSystem(CodePage::utf8());
    EXPECT_TRUE(CodePage::system().isUtf8());
    CodePage::setSystem(korean);
}

TEST(CodePage, ByteCountAndCut)
{
    struct Case {
        int codePage;
        QString text;
        qsizetype bytes;
        qsizetype cutAt;
        QString cut;
    };
    // byteCount gives the size of the whole text, and cutToBytes keeps only the whole characters
    // that fit. "가A" takes three bytes in 949, so a budget of two keeps "가"; the same text takes
    // four bytes in UTF-8. "A𠀀B" cut at four keeps only "A" because the pair needs four bytes
    // after it.
    const Case cases[] = {
        {949, u"가A"_s, 3, 2, u"가"_s},   {949, u"가나다"_s, 6, 5, u"가나"_s}, {949, u"A가"_s, 3, 2, u"A"_s},
        {949, u"丂x"_s, 3, 2, u"丂"_s}, // a character 949 lacks counts two bytes
        {949, u"𠀀x"_s, 3, 1, u""_s}, // a surrogate pair is one character
        {949, u"똠"_s, 2, 2, u"똠"_s},    {949, u""_s, 0, 0, u""_s},           {65001, u"가A"_s, 4, 3, u"가"_s},
        {65001, u"A𠀀B"_s, 6, 4, u"A"_s}, {65001, u"A𠀀B"_s, 6, 5, u"A𠀀"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const CodePage codePage(c.codePage);
        EXPECT_EQ(codePage.byteCount(c.text), c.bytes);
        EXPECT_EQ(codePage.cutToBytes(c.text, c.cutAt), c.cut);
        // Cutting at the full byte count must give the text back unchanged.
        EXPECT_EQ(codePage.cutToBytes(c.text, c.bytes), c.text);
    }
}

TEST(CodePage, CharacterLengthOfBytes)
{
    struct Case {
        int codePage;
        QByteArray bytes;
        qsizetype length;
    };
    // Every cut-short, malformed or unassigned case counts one byte, so a scan that steps by
    // charLength always moves forward.
    const Case cases[] = {
        {65001, "A", 1},
        {65001, "\xEA\xB0\x80", 3},
        {65001, "\xF0\xA0\x80\x80", 4},
        {65001, "\xEA\xB0", 1}, // cut short
        {65001, "\xC0\x80", 1}, // overlong
        {65001, "\xED\xA0\x80", 1}, // a surrogate
        {65001, "\x80", 1},
        {65001, "\xF5\x80\x80\x80", 1},
        {949, "\xB0\xA1", 2},
        {949, "\x8C\x63", 2},
        {949, "\xB0\x20", 1},
        {949, "\xB0", 1},
        {949, "\xFF\xA1", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage(c.codePage).charLength(c.bytes, 0), c.length) << c.bytes.toHex().constData();
}

} // namespace
