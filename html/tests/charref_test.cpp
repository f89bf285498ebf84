// Character references decoded as gumbo decodes them, held against gumbo itself.
#include "html/charref.h"
#include "html/htmlserializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The generated name table, as html/charref.cpp reads it.
#include "html/charrefnames.inc"

using HtmlCharRef::Result;

// page[from, to) with every reference decoded, reading as a caller does (the page's end is the
// end of `page`); nothing when a reference was left to the full parser.
std::optional<std::string> decodeAll(std::string_view page, size_t from, size_t to, bool inAttribute)
{
    // Plain bytes are copied as they are. At each '&', HtmlCharRef::read gets everything after it
    // up to the end of the whole page, not only up to `to`. That way a reference near the end of
    // the range can look at the bytes beyond it, as the parser would.
    std::string out;
    for (size_t i = from; i < to;) {
        if (page[i] != '&') {
            out += page[i++];
            continue;
        }
        // The 99 is a sentinel, so the expectations below notice a read that never sets
        // `consumed`; Text and Unsure must report 0.
        size_t consumed = 99;
        // The Decoded branch uses this size to check that read appended bytes, and the Text branch
        // to check that it appended none.
        const size_t before = out.size();
        switch (HtmlCharRef::read(page.data() + i + 1, page.data() + page.size(), inAttribute, out, &consumed)) {
        case Result::Decoded:
            EXPECT_GT(consumed, 0u);
            EXPECT_GT(out.size(), before);
            // Steps over the '&' and the consumed bytes. For "&amp;x", consumed is 4, so i moves
            // on by 5 and lands on 'x'.
            i += 1 + consumed;
            break;
        case Result::Text:
            EXPECT_EQ(consumed, 0u);
            EXPECT_EQ(out.size(), before);
            // Text means the '&' is a literal. It is copied, and scanning resumes right after it,
            // so the bytes that followed are read as plain text.
            out += '&';
            ++i;
            break;
        // A reference marked Unsure would go to the full parser, so there is no decoded page to
        // compare, and the whole result is dropped.
        case Result::Unsure: EXPECT_EQ(consumed, 0u); return std::nullopt;
        }
    }
    return out;
}

// Writes decoded text back in the escaped form that outerHtmlByGumbo shows. '&' is always escaped
// and the no-break space becomes &nbsp;. A '"' is escaped only in an attribute value, while '<'
// and '>' are escaped only in text.
std::string escaped(std::string_view text, bool inAttribute)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The no-break space is the two-byte sequence C2 A0. The comma expression appends &nbsp;
        // and also skips the second byte.
        if (c == '&')
            out += "&amp;";
        else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0')
            out += "&nbsp;", ++i;
        else if (inAttribute && c == '"')
            out += "&quot;";
        else if (!inAttribute && c == '<')
            out += "&lt;";
        else if (!inAttribute && c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Parses `text` with gumbo as paragraph text (then `after`, which may be nothing) or as a double
// quoted attribute value, and compares the page with the one our decoding gives. False when a
// reference in it was left to the full parser.
bool matchesGumbo(const std::string &text, bool inAttribute, const std::string &after = std::string())
{
    // A text page ends with `after`, or just with the text when `after` is empty, so a reference
    // can sit at the very end of the page. An attribute page always closes the value with `">`.
    const std::string head = inAttribute ? "<a title=\"" : "<p>";
    const std::string page = head + text + (inAttribute ? "\">" : after);
    // Only the bytes of `text` are decoded, since the head is markup. The page's end is still
    // visible to read through decodeAll.
    const auto decoded = decodeAll(page, head.size(), head.size() + text.size(), inAttribute);
    if (!decoded)
        return false;
    // The serialization gumbo must give: it adds html, head and body and closes the p or a
    // element.
    const std::string expected = "<html><head></head><body>" +
        (inAttribute ? "<a title=\"" + escaped(*decoded, true) + "\"></a>"
                     : "<p>" + escaped(*decoded, false) + "</p>") +
        "</body></html>";
    // Fails on a mismatch but still returns true, because a comparison did take place.
    EXPECT_EQ(HtmlSerializer::outerHtmlByGumbo(page), expected)
        << (inAttribute ? "in an attribute: " : "in text: ") << '"' << text << '"' << " then \"" << after << '"';
    return true;
}

// A name is the nameLength bytes at offset e.name in the shared kNames pool.
std::string nameOf(const NameEntry &e) { return std::string(kNames + e.name, e.nameLength); }

TEST(HtmlCharRef, ReadsTrickyReferencesAsGumboDoes)
{
    const struct {
        const char *name;
        const char *input; // what follows the '&'
        bool inAttribute;
        Result result;
        const char *decoded;
        size_t consumed;
    } cases[] = {
        {"the common names", "amp;x", false, Result::Decoded, "&", 4},
        {"less than", "lt;", false, Result::Decoded, "<", 3},
        {"greater than", "gt;", true, Result::Decoded, ">", 3},
        {"double quote", "quot;", true, Result::Decoded, "\"", 5},
        {"no-break space", "nbsp;", false, Result::Decoded, "\xC2\xA0", 5},
        {"copyright", "copy;", true, Result::Decoded, "\xC2\xA9", 5},
        {"decimal apostrophe", "#39;", false, Result::Decoded, "'", 4},
        {"hex apostrophe", "#x27;", true, Result::Decoded, "'", 5},
        {"capital X", "#X27;", false, Result::Decoded, "'", 5},
        {"decimal no-break space", "#160;", false, Result::Decoded, "\xC2\xA0", 5},
        {"a space after the ampersand", " b", false, Result::Text, "", 0},
        {"a word that is no name", "foo;", false, Result::Text, "", 0},
        {"a name in the wrong case", "Amp;", false, Result::Text, "", 0},
        {"a legacy name without ';'", "amp b", false, Result::Decoded, "&", 3},
        {"a legacy name in capitals", "AMP", false, Result::Decoded, "&", 3},
        {"a legacy name in a word in text", "copy=3", false, Result::Decoded, "\xC2\xA9", 4},
        {"a legacy name before '=' in an attribute", "copy=3", true, Result::Text, "", 0},
        {"a legacy name before a letter in an attribute", "ampx", true, Result::Text, "", 0},
        {"a legacy name before a digit in an attribute", "not1", true, Result::Text, "", 0},
        {"a legacy name before a space in an attribute", "not x", true, Result::Decoded, "\xC2\xAC", 3},
        {"a legacy name before ';' that is not its own", "notit;", false, Result::Decoded, "\xC2\xAC", 3},
        {"the longest name wins", "notin;", false, Result::Decoded, "\xE2\x88\x89", 6},
        {"without ';' only the legacy name", "notin", false, Result::Decoded, "\xC2\xAC", 3},
        {"the longest name there is", "CounterClockwiseContourIntegral;", false, Result::Decoded, "\xE2\x88\xB3", 32},
        {"a name of two characters", "NotEqualTilde;", false, Result::Decoded, "\xE2\x89\x82\xCC\xB8", 14},
        {"a name with digits", "frac12;", false, Result::Decoded, "\xC2\xBD", 7},
        {"a legacy name with digits, without ';'", "frac34x", false, Result::Decoded, "\xC2\xBE", 6},
        {"a ';' name that needs its ';'", "hellip", false, Result::Text, "", 0},
        {"a number without ';'", "#65x", false, Result::Decoded, "A", 3},
        {"a number before letters in an attribute", "#65x", true, Result::Decoded, "A", 3},
        {"hex digits end at the first other character", "#x41g;", false, Result::Decoded, "A", 4},
        {"leading zeros", "#0000000000000000000065;", false, Result::Decoded, "A", 24},
        {"no digits", "#;", false, Result::Text, "", 0},
        {"no hex digits", "#xg;", false, Result::Text, "", 0},
        {"hex digits in a decimal number", "#a;", false, Result::Text, "", 0},
        {"zero", "#0;", false, Result::Decoded, "\xEF\xBF\xBD", 3},
        {"a surrogate", "#xD800;", false, Result::Decoded, "\xEF\xBF\xBD", 7},
        {"beyond Unicode", "#x110000;", false, Result::Decoded, "\xEF\xBF\xBD", 9},
        {"far beyond Unicode, still an int", "#2147483647;", false, Result::Decoded, "\xEF\xBF\xBD", 12},
        {"more than an int holds", "#2147483648;", false, Result::Unsure, "", 0},
        {"windows-1252 euro", "#x80;", false, Result::Decoded, "\xE2\x82\xAC", 5},
        {"windows-1252 right quote", "#146;", false, Result::Decoded, "\xE2\x80\x99", 5},
        {"a C1 control windows-1252 has no character for", "#x81;", false, Result::Decoded, "\xC2\x81", 5},
        {"a C0 control is kept", "#1;", false, Result::Decoded, "\x01", 3},
        {"a carriage return is kept", "#13;", false, Result::Decoded, "\r", 4},
        {"delete is kept", "#x7F;", false, Result::Decoded, "\x7F", 5},
        {"a noncharacter is kept", "#xFFFE;", false, Result::Decoded, "\xEF\xBF\xBE", 7},
        {"the last code point", "#x10FFFF;", false, Result::Decoded, "\xF4\x8F\xBF\xBF", 9},
        {"a space as a number", "#32;", false, Result::Decoded, " ", 4},
        {"'<' as a number", "#60;", false, Result::Decoded, "<", 4},
        {"the ampersand again", "&amp;", false, Result::Text, "", 0},
        {"a hash and nothing", "#", false, Result::Text, "", 0},
        {"a hex mark and nothing", "#x", true, Result::Text, "", 0},
        {"a legacy name before a UTF-8 letter in an attribute", "copy\xC3\xA9", true, Result::Unsure, "", 0},
        {"a legacy name before a UTF-8 letter in text", "copy\xC3\xA9", false, Result::Decoded, "\xC2\xA9", 4},
        {"a name longer than any", "CounterClockwiseContourIntegralX;", false, Result::Text, "", 0},
    };
    // `out` starts as "<", so each case also shows that read appends to what the caller already
    // has and leaves the existing text alone.
    for (const auto &c : cases) {
        const std::string input = c.input;
        std::string out = "<";
        // A sentinel: Text and Unsure cases expect 0, so a read that leaves `consumed` untouched
        // fails.
        size_t consumed = 99;
        EXPECT_EQ(HtmlCharRef::read(input.data(), input.data() + input.size(), c.inAttribute, out, &consumed), c.result)
            << c.name;
        EXPECT_EQ(out, "<" + std::string(c.decoded)) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
        // Unsure cases skip the gumbo comparison, because matchesGumbo would find nothing to
        // compare for them.
        if (c.result != Result::Unsure) {
            EXPECT_TRUE(matchesGumbo("&" + input, c.inAttribute)) << c.name;
            if (!c.inAttribute) {
                // In text the case runs a second time followed by "</p>", so the reference is
                // followed by a tag instead of the end of the page.
                EXPECT_TRUE(matchesGumbo("&" + input, false, "</p>")) << c.name;
            }
        }
    }
}

// Here the input is the whole rest of the page, so each reference is cut off by the end of the
// buffer.
TEST(HtmlCharRef, ReferencesCutByTheEndOfThePage)
{
    const struct {
        const char *input;
        bool inAttribute;
        Result result;
        const char *decoded;
    } cases[] = {
        {"", false, Result::Text, ""},
        {"amp", false, Result::Decoded, "&"},
        {"am", false, Result::Text, ""},
        {"notin", false, Result::Decoded, "\xC2\xAC"},
        {"#", false, Result::Text, ""},
        {"#x", false, Result::Text, ""},
        {"#38", false, Result::Decoded, "&"},
        {"#x26", false, Result::Decoded, "&"},
        // gumbo would look at the byte after the page to tell "&copy=" from "&copy".
        {"amp", true, Result::Unsure, ""},
        {"#38", true, Result::Decoded, "&"},
    };
    // `out` starts empty, so the decoded text alone is compared.
    for (const auto &c : cases) {
        const std::string input = c.input;
        std::string out;
        size_t consumed = 99;
        EXPECT_EQ(HtmlCharRef::read(input.data(), input.data() + input.size(), c.inAttribute, out, &consumed), c.result)
            << c.input;
        EXPECT_EQ(out, c.decoded) << c.input;
        // Only text cases go to gumbo. matchesGumbo closes an attribute value with `">`, so in an
        // attribute the reference would not end the page.
        if (!c.inAttribute) {
            // `after` is empty here, so the reference is the last thing on the page.
            EXPECT_TRUE(matchesGumbo("a&" + input, false)) << c.input;
        }
    }
}

TEST(HtmlCharRef, QueryStringsInLinksAndText)
{
    // Strings shaped like URLs that carry legacy names, both with and without a following '='.
    // Each is checked as an attribute value, as text at the page's end, and as text followed by a
    // tag.
    for (const char *url : {"a.asp?x=1&y=2&copy=3", "list?a=1&amp;b=2&lt=3&not=4&reg", "x?p=1&page=2&nbsp&sect=5"}) {
        EXPECT_TRUE(matchesGumbo(url, true)) << url;
        EXPECT_TRUE(matchesGumbo(url, false)) << url;
        EXPECT_TRUE(matchesGumbo(url, false, "</p>")) << url;
    }
    std::string out;
    size_t consumed = 0;
    const std::string url = "copy=3";
    // In an attribute value, a legacy name followed by '=' is left as literal text, so "&copy=3"
    // keeps its ampersand.
    EXPECT_EQ(HtmlCharRef::read(url.data(), url.data() + url.size(), true, out, &consumed), Result::Text);
}

// Every name of the table, with and without ';', in text and in attribute values.
TEST(HtmlCharRef, EveryNameDecodesAsGumboDecodesIt)
{
    // Walks the generated table in full, one entry per name.
    for (const NameEntry &e : kEntries) {
        const std::string name = nameOf(e);
        // Each name is tried on its own and between letters, to show the surrounding characters do
        // not change how a name ending in ';' decodes.
        for (const std::string &text : {"&" + name + ";", "x&" + name + ";y"}) {
            EXPECT_TRUE(matchesGumbo(text, false)) << text;
            EXPECT_TRUE(matchesGumbo(text, true)) << text;
        }
        std::string out;
        size_t consumed = 0;
        const std::string withSemicolon = name + ";";
        // With its ';' every name decodes, and the ';' is part of what is consumed.
        EXPECT_EQ(
            HtmlCharRef::read(withSemicolon.data(), withSemicolon.data() + withSemicolon.size(), false, out, &consumed),
            Result::Decoded)
            << name;
        EXPECT_EQ(consumed, withSemicolon.size()) << name;
        // Legacy names also decode without ';'. The followers cover an end of text, a space,
        // letters, '=', a digit and more ';', which are the cases the attribute rules treat
        // differently.
        if (e.info & kLegacy) {
            for (const char *after : {"", " ", "z", "=", "x", "1", ";;", "-"}) {
                const std::string text = "&" + name + after;
                EXPECT_TRUE(matchesGumbo(text, false)) << text;
                // The added space means no attribute case ends right at the closing quote.
                EXPECT_TRUE(matchesGumbo(text + " ", true)) << text;
            }
        } else {
            // Without its ';' the name is no reference, unless a shorter legacy name begins it.
            EXPECT_TRUE(matchesGumbo("&" + name + " ", false)) << name;
            // The same check inside an attribute value, where the space keeps the name away from
            // the closing quote.
            EXPECT_TRUE(matchesGumbo("&" + name + " ", true)) << name;
        }
    }
}

// Gumbo knows no name the table lacks: every name of up to three letters is a reference to
// gumbo exactly when it is one here.
TEST(HtmlCharRef, GumboKnowsNoOtherShortName)
{
    // All names of one to three ASCII letters, 52 + 52² + 52³ pages in all, are each given to both
    // decoders.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::string head = "<p>&";
    for (size_t length = 1; length <= 3; ++length) {
        std::string name(length, 'A');
        // `digit` works as an odometer of indexes into `letters`, and the last position changes
        // fastest.
        std::vector<size_t> digit(length, 0);
        for (;;) {
            for (size_t i = 0; i < length; ++i)
                name[i] = letters[digit[i]];
            const std::string page = head + name + ";";
            std::string out;
            size_t consumed = 0;
            // Counts as a reference only when read decodes the bytes after the '&'.
            const bool ours = HtmlCharRef::read(page.data() + head.size(), page.data() + page.size(), false, out,
                                                &consumed) == Result::Decoded;
            // Gumbo is taken to have decoded the name when its output lacks the literal "&amp;"
            // followed by the name and ';'.
            const bool gumbos =
                HtmlSerializer::outerHtmlByGumbo(page).find("<p>&amp;" + name + ";</p>") == std::string::npos;
            EXPECT_EQ(ours, gumbos) << name;
            // Advances the odometer. Each position that wraps past 'z' resets to 'A' and carries
            // one to the left, so with two letters "Az" becomes "BA". When the carry runs out past
            // the first position, k is 0 and every combination has been tried.
            size_t k = length;
            while (k > 0 && ++digit[k - 1] == letters.size())
                digit[--k] = 0;
            if (k == 0)
                break;
        }
    }
}

// Random strings of the characters references are made of, in text and in attributes.
TEST(HtmlCharRef, RandomReferencesDecodeAsGumboDecodesThem)
{
    // '&', '#' and ';' appear more than once to raise their odds. Whole names, long digit runs and
    // multi-byte UTF-8 pieces mix in as well.
    const char *pieces[] = {
        "&",  "&",    "&",   "#",   "#",      "x",      "X",       "0",    "1",    "2",        "3",           "4",
        "5",  "6",    "7",   "8",   "9",      "a",      "f",       "F",    "g",    "z",        ";",           ";",
        "=",  " ",    "-",   "?",   "amp",    "lt",     "gt",      "quot", "nbsp", "copy",     "not",         "in",
        "it", "frac", "sup", "AMP", "Eacute", "hellip", "9999999", "ffff", "D800", "\xC3\xA9", "\xEC\xA0\x95"};
    // A fixed seed gives the same 4000 strings on every run, so a failure can be repeated.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 10);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        // The return values are ignored. Unsure strings are skipped, and mismatches fail through
        // the EXPECT inside matchesGumbo.
        matchesGumbo(text, false);
        matchesGumbo(text, false, "</p>");
        matchesGumbo(text, true);
    }
}

} // namespace
