#pragma once

#include <cstddef>
#include <string>

// One character reference in page text or in an attribute value ("&amp;", "&copy", "&#160;",
// "&#x27;" ...), decoded exactly as gumbo 0.10 decodes it, for a reader that wants gumbo's result
// without gumbo's tree.
namespace HtmlCharRef {

enum class Result {
    // A reference: its characters were appended to `out` as UTF-8 and `*consumed` bytes after the
    // '&' were read. The characters are what the parser would have seen in the page: they may be
    // white space, a carriage return (from "&#13;") or other controls, and '<' or '&' that are
    // text, never markup.
    Decoded,
    // No reference here: the '&' stands for itself and reading goes on right after it (nothing
    // appended, *consumed = 0).
    Text,
    // A case left to the full parser, where gumbo's answer is not certain (a number too large for
    // its arithmetic, an attribute value whose next byte cannot be judged, a name gumbo knows
    // otherwise); nothing appended, *consumed = 0, the caller gives up.
    Unsure
};

// `p` points just after a '&' in UTF-8 page text (CR and LF already normalised); `end` is the end of
// the page, so a reference may be cut by it. `inAttribute` selects the attribute-value rules: a
// legacy name without ';' ("&copy") followed by '=' or an ASCII letter or digit stays text, so
// "?a=1&copy=2" keeps its "&copy".
Result read(const char *p, const char *end, bool inAttribute, std::string &out, size_t *consumed);

} // namespace HtmlCharRef
