/*
 * Measures and trims text by the number of bytes it would take in a given Windows code page.
 * forEachChar walks the characters once and counts a surrogate pair as one character. byteWidth
 * adds up the widths of all the characters, and cut stops at the first character that would pass
 * the limit.
 */
#include "codepagewidth.h"

namespace {

bool isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

int charWidth(char32_t c, int codePage)
{
    if (codePage == 65001)
        return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (isDoubleByte(codePage))
        return c < 0x80 ? 1 : 2;
    // In any other code page, characters below U+0100 count as one byte and all others as two.
    return c < 0x100 ? 1 : 2;
}

// Calls f(start, length, width) for every character (a surrogate pair is one character).
template <typename F>
void forEachChar(const QString &text, int codePage, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        if (!f(i, length, charWidth(c, codePage)))
            return;
        i += length;
    }
}

} // namespace

int CodePageWidth::byteWidth(const QString &text, int codePage)
{
    int total = 0;
    forEachChar(text, codePage, [&](qsizetype, qsizetype, int width) {
        total += width;
        return true;
    });
    return total;
}

QString CodePageWidth::cut(const QString &text, int maxBytes, int codePage)
{
    int total = 0;
    qsizetype end = 0;
    forEachChar(text, codePage, [&](qsizetype start, qsizetype length, int width) {
        // Stopping at the first overflow keeps the result a prefix. In code page 949 with a limit
        // of 5, "ab가나" counts a (1), b (1) and 가 (2); 나 would make 6, so "ab가" is returned.
        if (total + width > maxBytes)
            return false;
        total += width;
        end = start + length;
        return true;
    });
    return text.left(end);
}
