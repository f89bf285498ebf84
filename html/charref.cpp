#include "charref.h"

#include <cstdint>
#include <cstring>

namespace {

#include "charrefnames.inc"

constexpr size_t kEntryCount = sizeof(kEntries) / sizeof(kEntries[0]);
static_assert(kFirst[52] == kEntryCount, "the first-letter index covers every entry");

bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(unsigned char c) { return isAsciiLetter(c) || isAsciiDigit(c); }

// The entry named exactly name[0 .. length), or nullptr.
const NameEntry *findName(const char *name, size_t length)
{
    const unsigned char first = static_cast<unsigned char>(name[0]);
    const int letter = first >= 'a' ? 26 + (first - 'a') : first - 'A';
    size_t low = kFirst[letter];
    size_t high = kFirst[letter + 1];
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const NameEntry &e = kEntries[middle];
        const size_t common = e.nameLength < length ? e.nameLength : length;
        int order = std::memcmp(kNames + e.name, name, common);
        if (order == 0)
            order = e.nameLength < length ? -1 : (e.nameLength > length ? 1 : 0);
        if (order == 0)
            return &e;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

void appendUtf8(std::string &out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// What gumbo puts for the code points 0x80-0x9F of a numeric reference: the windows-1252
// characters, except where windows-1252 has none.
constexpr uint16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// "&#..." with p just after the '#'. Gumbo reads every digit there is and a ';' after them; a
// number it could not hold in an int is left to it.
HtmlCharRef::Result readNumber(const char *p, const char *end, std::string &out, size_t *consumed)
{
    const char *q = p;
    bool hex = false;
    if (q < end && (*q == 'x' || *q == 'X')) {
        hex = true;
        ++q;
    }
    const char *digits = q;
    uint64_t value = 0;
    bool tooLarge = false;
    for (; q < end; ++q) {
        const unsigned char c = static_cast<unsigned char>(*q);
        unsigned digit;
        if (isAsciiDigit(c))
            digit = c - '0';
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = (c | 0x20) - 'a' + 10;
        else
            break;
        if (!tooLarge) {
            value = value * (hex ? 16 : 10) + digit;
            tooLarge = value > 0x7FFFFFFF;
        }
    }
    if (q == digits)
        return HtmlCharRef::Result::Text; // "&#" or "&#x" without a digit
    if (tooLarge)
        return HtmlCharRef::Result::Unsure; // gumbo's int overflows here
    if (q < end && *q == ';')
        ++q;
    uint32_t c = uint32_t(value);
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    else if (c >= 0x80 && c <= 0x9F)
        c = kWindows1252[c - 0x80];
    appendUtf8(out, c);
    *consumed = size_t(q - (p - 1));
    return HtmlCharRef::Result::Decoded;
}

} // namespace

namespace HtmlCharRef {

Result read(const char *p, const char *end, bool inAttribute, std::string &out, size_t *consumed)
{
    *consumed = 0;
    if (p >= end)
        return Result::Text;
    if (*p == '#')
        return readNumber(p + 1, end, out, consumed);
    if (!isAsciiLetter(static_cast<unsigned char>(*p)))
        return Result::Text; // every name begins with a letter

    // Every name is letters and digits, perhaps with a ';'. The longest match is the whole run of
    // letters and digits with its ';', or else the longest legacy name the run begins with.
    const char *q = p + 1;
    while (q < end && size_t(q - p) <= kLongestName && isAsciiAlnum(static_cast<unsigned char>(*q)))
        ++q;
    const size_t run = size_t(q - p);
    if (run <= kLongestName && q < end && *q == ';') {
        if (const NameEntry *e = findName(p, run)) {
            out.append(e->value, e->info & kValueLength);
            *consumed = run + 1;
            return Result::Decoded;
        }
    }
    for (size_t length = run < kLongestLegacyName ? run : kLongestLegacyName; length > 0; --length) {
        const NameEntry *e = findName(p, length);
        if (!e || !(e->info & kLegacy))
            continue;
        if (inAttribute) {
            if (p + length == end)
                return Result::Unsure; // gumbo looks at the byte after the page
            const unsigned char next = static_cast<unsigned char>(p[length]);
            if (next >= 0x80)
                return Result::Unsure; // gumbo asks the C library's isalnum, which depends on the locale
            if (next == '=' || isAsciiAlnum(next))
                return Result::Text;
        }
        out.append(e->value, e->info & kValueLength);
        *consumed = length;
        return Result::Decoded;
    }
    return Result::Text;
}

} // namespace HtmlCharRef
