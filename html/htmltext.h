#pragma once

#include <string>
#include <string_view>

// Page text as the quick serialisation reads and writes it, a character at a time.
namespace HtmlText {

// White space as the tokenizer and tree builder see it; a carriage return only ever comes from a
// character reference here, and the tree builder takes it as white space.
inline bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r'; }

inline bool isAllSpace(std::string_view text)
{
    for (char c : text)
        if (!isSpace(c))
            return false;
    return true;
}

inline bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

void appendLower(std::string &out, std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view lowerB);
// True for text the parser takes as it is: valid UTF-8 without NUL, other control characters
// (but tab, line feed, form feed and carriage return), C1 controls or noncharacters.
bool isPlainText(std::string_view s);
// Text escaped as the serialisation writes it.
void appendEscaped(std::string &out, std::string_view text, bool attribute);
// The page with carriage returns made line feeds, as the parser reads it.
std::string_view normalisedNewlines(std::string_view page, std::string &buffer);

} // namespace HtmlText
