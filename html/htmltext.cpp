/*
 * Byte-level text helpers for the quick serialisation: ASCII-only lower-casing and comparison, a
 * check that text needs none of the parser's replacements, escaping for output, and making line
 * ends uniform. All of them work on UTF-8 bytes and leave bytes from 0x80 up alone, except the
 * two-byte sequence for U+00A0.
 */
#include "htmltext.h"

#include <cstdint>

namespace HtmlText {

void appendLower(std::string &out, std::string_view text)
{
    // Only the newly appended part is lowered; whatever out already held keeps its case.
    const size_t at = out.size();
    out.append(text);
    for (size_t i = at; i < out.size(); ++i)
        out[i] = lower(out[i]);
}

bool equalsIgnoringCase(std::string_view a, std::string_view lowerB)
{
    // Only a is folded, so lowerB must already be lower case: ("DocType", "doctype") is equal, but
    // ("doctype", "DOCTYPE") is not.
    if (a.size() != lowerB.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lowerB[i])
            return false;
    return true;
}

bool isPlainText(std::string_view s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x7F) {
            ++p;
            continue;
        }
        if (c < 0x80) {
            if (c != '\t' && c != '\n' && c != '\f' && c != '\r')
                return false;
            ++p;
            continue;
        }
        uint32_t cp;
        int length;
        // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes, can never start valid
        // UTF-8 and are rejected here.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false; // overlong or out of range
        // Rejects surrogates, C1 controls (ASCII never gets this far, so cp <= 0x9F only catches
        // U+0080 to U+009F), U+FDD0 to U+FDEF, and every code point ending in FFFE or FFFF; for
        // example EF BF BE decodes to U+FFFE and fails.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp <= 0x9F || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
            return false;
        p += length;
    }
    return true;
}

// Unchanged runs are copied with one append each. For example the attribute value a"b&c is written
// as a&quot;b&amp;c, and as text a<b becomes a&lt;b.
void appendEscaped(std::string &out, std::string_view text, bool attribute)
{
    const char *p = text.data();
    const char *end = p + text.size();
    const char *run = p;
    for (; p < end; ++p) {
        const char c = *p;
        const char *replacement;
        size_t skip = 1;
        if (c == '&')
            replacement = "&amp;";
        else if (c == '\xC2' && p + 1 < end && p[1] == '\xA0') {
            replacement = "&nbsp;";
            skip = 2;
        } else if (attribute && c == '"')
            replacement = "&quot;";
        else if (!attribute && c == '<')
            replacement = "&lt;";
        else if (!attribute && c == '>')
            replacement = "&gt;";
        else
            continue;
        out.append(run, size_t(p - run));
        out += replacement;
        // The loop's own ++p supplies the last step, so only skip - 1 is added here.
        p += skip - 1;
        run = p + 1;
    }
    out.append(run, size_t(end - run));
}

std::string_view normalisedNewlines(std::string_view page, std::string &buffer)
{
    // Without a carriage return the page itself is returned and nothing is copied; otherwise the
    // result views buffer and holds only while buffer is unchanged. "a\r\nb\rc" becomes "a\nb\nc".
    if (page.find('\r') == std::string_view::npos)
        return page;
    buffer.clear();
    buffer.reserve(page.size());
    for (size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\r') {
            buffer += '\n';
            if (i + 1 < page.size() && page[i + 1] == '\n')
                ++i;
        } else {
            buffer += page[i];
        }
    }
    return buffer;
}

} // namespace HtmlText
