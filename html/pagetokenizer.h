#pragma once

#include "htmltags.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace FastHtml {

// Thrown where the quick way gives a page up to the full parser.
struct GiveUp { };

[[noreturn]] inline void giveUp() { throw GiveUp(); }

struct Attribute {
    std::string name;
    std::string value;
};

struct Token {
    enum Kind { StartTag, EndTag, Text, Comment, Doctype, End };
    Kind kind = End;
    HtmlTags::Tag tag = HtmlTags::Tag::Other;
    std::string name;
    std::vector<Attribute> attributes;
    size_t attributeCount = 0;
    bool unknown = false; // a name the parser has no tag for
    bool selfClosing = false;
    std::string_view text; // text, comment data
    bool noQuirksDoctype = false;

    const Attribute *attribute(std::string_view n) const
    {
        for (size_t i = 0; i < attributeCount; ++i)
            if (attributes[i].name == n)
                return &attributes[i];
        return nullptr;
    }
};

// The HTML5 tokenizer over a page whose line ends are already line feeds: text (with its
// character references decoded), start and end tags (names lower case, repeated attributes
// dropped), comments and doctypes. Bogus comments, CDATA, tags cut by the end of the page and
// other input whose reading the tree builder could change end the quick way (GiveUp).
class PageTokenizer
{
public:
    explicit PageTokenizer(std::string_view page) : m_page(page) { }

    // Reads the next token into token(); false at the end of the page.
    bool next();
    Token &token() { return m_token; }
    // After the start tag of a raw text, script or RCDATA element: its text up to its end tag
    // (references decoded when `references`, a first line feed dropped when `skipNewline`); the
    // end tag is read into token().
    std::string_view rawText(HtmlTags::Tag tag, const std::string &name, bool references, bool skipNewline);

private:
    // Whether the '<' at `at` starts a tag, an end tag, a comment or a doctype; other '<' are text.
    bool opensMarkup(size_t at) const;
    void setText(size_t from, size_t to);
    // Text with its character references decoded.
    void decodeInto(std::string &out, std::string_view raw, bool inAttribute);
    void readBang();
    void readTag(size_t at, Token::Kind kind);
    void readValue(Attribute &a, size_t from, size_t to);

    std::string_view m_page;
    size_t m_pos = 0;
    Token m_token;
    std::string m_textBuffer;
};

} // namespace FastHtml
