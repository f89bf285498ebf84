#include "fasthtml.h"

#include "charref.h"
#include "htmltags.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The HTML5 tokenizer and tree construction rules, for the part of them that keeps the tree a plain
// nesting: every element is appended to the current node and closed in the order it was opened, so
// the serialisation can be written as the page is read. Whatever would move or reopen nodes in a way
// that cannot be written in order (adoption of misnested formatting elements, foster parenting out
// of tables, foreign content, select, frameset, template, merging of html and body attributes,
// comments after the body) and whatever the parser only reports (NUL, invalid or control
// characters, bogus comments) ends the quick way: the caller then parses the page in full.

namespace {

using namespace HtmlTags;

struct GiveUp { };

[[noreturn]] void giveUp() { throw GiveUp(); }

// White space as the tokenizer and tree builder see it; a carriage return only ever comes from a
// character reference here, and the tree builder takes it as white space.
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r'; }

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

void appendLower(std::string &out, std::string_view text)
{
    const size_t at = out.size();
    out.append(text);
    for (size_t i = at; i < out.size(); ++i)
        out[i] = lower(out[i]);
}

bool equalsIgnoringCase(std::string_view a, std::string_view lowerB)
{
    if (a.size() != lowerB.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lowerB[i])
            return false;
    return true;
}

// True for text the parser takes as it is: valid UTF-8 without NUL, other control characters
// (but tab, line feed, form feed and carriage return), C1 controls or noncharacters.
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
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp <= 0x9F || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
            return false;
        p += length;
    }
    return true;
}

// Text escaped as the serialisation writes it.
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
        p += skip - 1;
        run = p + 1;
    }
    out.append(run, size_t(end - run));
}

struct Attribute {
    std::string name;
    std::string value;
};

struct Token {
    enum Kind { StartTag, EndTag, Text, Comment, Doctype, End };
    Kind kind = End;
    Tag tag = Tag::Other;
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

struct Open {
    Tag tag;
    std::string name;
    uint32_t id;
    bool unknown; // a name the parser has no tag for
};

// An entry of the list of active formatting elements: an element (by id) with the start tag it
// was made from, or a marker (id 0).
struct Formatting {
    uint32_t id;
    Tag tag;
    std::string name;
    std::string startTag; // serialised
};

enum class Mode {
    Initial,
    BeforeHtml,
    BeforeHead,
    InHead,
    AfterHead,
    InBody,
    InTable,
    InColumnGroup,
    InTableBody,
    InRow,
    InCell,
    AfterBody,
    AfterAfterBody
};

enum class Quirks { None, Quirks, Unknown };

class Writer
{
    static constexpr size_t kMaxDepth = 512;

public:
    Writer(std::string_view page, std::string &out) : m_page(page), m_out(out) { }

    void run()
    {
        m_out.clear();
        m_out.reserve(m_page.size() + m_page.size() / 8 + 64);
        m_pos = 0;
        while (readToken()) {
            // A line feed right after the start tag of pre or listing is not part of the text.
            if (m_skipNewline) {
                m_skipNewline = false;
                if (m_token.kind == Token::Text && m_token.text.front() == '\n') {
                    m_token.text.remove_prefix(1);
                    if (m_token.text.empty())
                        continue;
                }
            }
            process();
        }
        m_token.kind = Token::End;
        process();
    }

private:
    // ---- tokenizer ----

    bool readToken()
    {
        const size_t size = m_page.size();
        if (m_pos >= size)
            return false;
        const char *base = m_page.data();
        // Text up to the next '<' that opens markup.
        size_t scan = m_pos;
        while (true) {
            const void *lt = std::memchr(base + scan, '<', size - scan);
            const size_t at = lt ? size_t(static_cast<const char *>(lt) - base) : size;
            if (at >= size || opensMarkup(at)) {
                if (at > m_pos) {
                    setText(m_pos, at);
                    m_pos = at;
                    return true;
                }
                break;
            }
            scan = at + 1;
        }
        // Markup at m_pos.
        const char next = base[m_pos + 1];
        if (next == '!') {
            readBang();
        } else if (next == '/') {
            readTag(m_pos + 2, Token::EndTag);
        } else {
            readTag(m_pos + 1, Token::StartTag);
        }
        return true;
    }

    // Whether the '<' at `at` starts a tag, an end tag, a comment or a doctype; other '<' are text.
    bool opensMarkup(size_t at) const
    {
        if (at + 1 >= m_page.size())
            return false;
        const char next = m_page[at + 1];
        if (isAsciiAlpha(next))
            return true;
        if (next == '?')
            giveUp(); // a bogus comment
        if (next == '!')
            return true;
        if (next == '/') {
            if (at + 2 < m_page.size() && isAsciiAlpha(m_page[at + 2]))
                return true;
            giveUp(); // "</>" and bogus comments
        }
        return false;
    }

    void setText(size_t from, size_t to)
    {
        std::string_view raw = m_page.substr(from, to - from);
        m_token.kind = Token::Text;
        if (raw.find('&') == std::string_view::npos) {
            m_token.text = raw;
            return;
        }
        m_textBuffer.clear();
        decodeInto(m_textBuffer, raw, false);
        m_token.text = m_textBuffer;
    }

    // Text with its character references decoded.
    void decodeInto(std::string &out, std::string_view raw, bool inAttribute)
    {
        const char *p = raw.data();
        const char *end = p + raw.size();
        while (p < end) {
            const char *amp = static_cast<const char *>(std::memchr(p, '&', size_t(end - p)));
            if (!amp) {
                out.append(p, size_t(end - p));
                return;
            }
            out.append(p, size_t(amp - p));
            size_t consumed = 0;
            // A reference is read up to the end of the page, not of this text: in an attribute
            // value the value's end is what stops it, so it is read to the value's end.
            const char *limit = inAttribute ? end : m_page.data() + m_page.size();
            switch (HtmlCharRef::read(amp + 1, limit, inAttribute, out, &consumed)) {
            case HtmlCharRef::Result::Decoded:
                if (amp + 1 + consumed > end)
                    giveUp();
                p = amp + 1 + consumed;
                break;
            case HtmlCharRef::Result::Text:
                out += '&';
                p = amp + 1;
                break;
            case HtmlCharRef::Result::Unsure: giveUp();
            }
        }
    }

    void readBang()
    {
        const std::string_view rest = m_page.substr(m_pos + 2);
        if (rest.starts_with("--")) {
            const size_t start = m_pos + 4;
            const size_t close = m_page.find("-->", start);
            if (close == std::string_view::npos)
                giveUp();
            const std::string_view data = m_page.substr(start, close - start);
            if (data.starts_with('>') || data.starts_with("->") || data.find("--!>") != std::string_view::npos)
                giveUp();
            m_token.kind = Token::Comment;
            m_token.text = data;
            m_pos = close + 3;
            return;
        }
        if (rest.size() >= 7 && equalsIgnoringCase(rest.substr(0, 7), "doctype")) {
            const size_t close = m_page.find('>', m_pos);
            if (close == std::string_view::npos)
                giveUp();
            std::string_view body = m_page.substr(m_pos + 9, close - (m_pos + 9));
            while (!body.empty() && isSpace(body.front()))
                body.remove_prefix(1);
            while (!body.empty() && isSpace(body.back()))
                body.remove_suffix(1);
            m_token.kind = Token::Doctype;
            m_token.noQuirksDoctype =
                m_pos + 9 < close && isSpace(m_page[m_pos + 9]) && equalsIgnoringCase(body, "html");
            m_pos = close + 1;
            return;
        }
        giveUp(); // bogus comments, CDATA
    }

    void readTag(size_t at, Token::Kind kind)
    {
        const size_t size = m_page.size();
        m_token.kind = kind;
        m_token.selfClosing = false;
        m_token.attributeCount = 0;
        m_token.name.clear();
        size_t p = at;
        while (p < size && !isSpace(m_page[p]) && m_page[p] != '/' && m_page[p] != '>')
            ++p;
        appendLower(m_token.name, m_page.substr(at, p - at));
        m_token.tag = tagOf(m_token.name);
        m_token.unknown = m_token.tag == Tag::Other &&
            gumbo_tagn_enum(m_token.name.data(), unsigned(m_token.name.size())) == GUMBO_TAG_UNKNOWN;
        while (true) {
            while (p < size && isSpace(m_page[p]))
                ++p;
            if (p >= size)
                giveUp(); // a tag cut by the end of the page is dropped
            char c = m_page[p];
            if (c == '>') {
                m_pos = p + 1;
                return;
            }
            if (c == '/') {
                if (p + 1 < size && m_page[p + 1] == '>') {
                    m_token.selfClosing = true;
                    m_pos = p + 2;
                    return;
                }
                ++p;
                continue;
            }
            if (c == '=' || c == '"' || c == '\'' || c == '<')
                giveUp();
            // An attribute name.
            if (m_token.attributeCount == m_token.attributes.size())
                m_token.attributes.emplace_back();
            Attribute &a = m_token.attributes[m_token.attributeCount];
            a.name.clear();
            a.value.clear();
            const size_t nameStart = p;
            while (p < size && !isSpace(m_page[p]) && m_page[p] != '/' && m_page[p] != '>' && m_page[p] != '=') {
                c = m_page[p++];
                if (c == '"' || c == '\'' || c == '<')
                    giveUp();
            }
            appendLower(a.name, m_page.substr(nameStart, p - nameStart));
            while (p < size && isSpace(m_page[p]))
                ++p;
            const bool hasValue = p < size && m_page[p] == '=';
            if (hasValue) {
                ++p;
                while (p < size && isSpace(m_page[p]))
                    ++p;
                if (p >= size)
                    giveUp();
                c = m_page[p];
                if (c == '"' || c == '\'') {
                    const size_t close = m_page.find(c, p + 1);
                    if (close == std::string_view::npos)
                        giveUp();
                    readValue(a, p + 1, close);
                    p = close + 1;
                } else if (c != '>') {
                    const size_t start = p;
                    while (p < size && !isSpace(m_page[p]) && m_page[p] != '>')
                        ++p;
                    readValue(a, start, p);
                }
            }
            // A repeated attribute is dropped.
            bool repeated = false;
            for (size_t i = 0; i < m_token.attributeCount; ++i)
                if (m_token.attributes[i].name == a.name) {
                    repeated = true;
                    break;
                }
            if (!repeated)
                ++m_token.attributeCount;
            else if (!hasValue)
                giveUp(); // the parser runs a repeated name without a value into the next one
        }
    }

    void readValue(Attribute &a, size_t from, size_t to)
    {
        const std::string_view raw = m_page.substr(from, to - from);
        if (raw.find('&') == std::string_view::npos)
            a.value.assign(raw);
        else
            decodeInto(a.value, raw, true);
    }

    // The text of a raw text, script or RCDATA element up to its end tag; the end tag is read.
    void readRawText(Tag tag, const std::string &name, bool references, bool skipNewline)
    {
        const size_t size = m_page.size();
        size_t scan = m_pos;
        size_t end = std::string_view::npos;
        while (true) {
            const size_t lt = m_page.find("</", scan);
            if (lt == std::string_view::npos)
                giveUp(); // runs to the end of the page
            const size_t after = lt + 2 + name.size();
            if (after < size && equalsIgnoringCase(m_page.substr(lt + 2, name.size()), name) &&
                (isSpace(m_page[after]) || m_page[after] == '/' || m_page[after] == '>')) {
                end = lt;
                break;
            }
            scan = lt + 2;
        }
        std::string_view text = m_page.substr(m_pos, end - m_pos);
        if (tag == Tag::Script) {
            // Script text that opens a comment and then names a script reads differently.
            const size_t comment = text.find("<!--");
            if (comment != std::string_view::npos) {
                for (size_t i = comment; i + 7 <= text.size(); ++i)
                    if (text[i] == '<' && equalsIgnoringCase(text.substr(i + 1, 6), "script"))
                        giveUp();
            }
        }
        if (references && text.find('&') != std::string_view::npos) {
            m_textBuffer.clear();
            decodeInto(m_textBuffer, text, false);
            text = m_textBuffer;
        }
        // Also a line feed written as a reference.
        if (skipNewline && !text.empty() && text.front() == '\n')
            text.remove_prefix(1);
        if (isRawTextParent(tag))
            m_out.append(text);
        else
            appendEscaped(m_out, text, false);
        // The end tag, with whatever attributes it carries.
        readTag(end + 2, Token::EndTag);
    }

    // ---- the tree, written as it grows ----

    Open &current() { return m_stack.back(); }
    Tag currentTag() const { return m_stack.empty() ? Tag::Other : m_stack.back().tag; }

    std::string serialisedStartTag(const Token &t) const
    {
        std::string s;
        s += '<';
        s += t.name;
        for (size_t i = 0; i < t.attributeCount; ++i) {
            s += ' ';
            s += t.attributes[i].name;
            s += "=\"";
            appendEscaped(s, t.attributes[i].value, true);
            s += '"';
        }
        s += '>';
        return s;
    }

    void writeStartTag(const Token &t)
    {
        m_textLast = false;
        m_out += '<';
        m_out += t.name;
        for (size_t i = 0; i < t.attributeCount; ++i) {
            m_out += ' ';
            m_out += t.attributes[i].name;
            m_out += "=\"";
            appendEscaped(m_out, t.attributes[i].value, true);
            m_out += '"';
        }
        m_out += '>';
    }

    // Inserts an element for the token at the current node.
    void insert(const Token &t)
    {
        // The stack is searched from the top for many tokens; a page nested deeper than any
        // written by hand goes to the full parser.
        if (m_stack.size() >= kMaxDepth)
            giveUp();
        writeStartTag(t);
        m_stack.push_back({t.tag, t.name, ++m_lastId, t.unknown});
    }

    // Inserts an element with no attributes, one the parser implies.
    void insertImplied(Tag tag, const char *name)
    {
        m_textLast = false;
        m_out += '<';
        m_out += name;
        m_out += '>';
        m_stack.push_back({tag, name, ++m_lastId, false});
    }

    void insertVoid(const Token &t) { writeStartTag(t); }

    void pop()
    {
        m_textLast = false;
        const Open &o = m_stack.back();
        if (!isVoid(o.tag)) {
            m_out += "</";
            m_out += o.name;
            m_out += '>';
        }
        m_stack.pop_back();
    }

    void popUntil(Tag tag)
    {
        while (!m_stack.empty()) {
            const bool last = currentTag() == tag;
            pop();
            if (last)
                return;
        }
        giveUp();
    }

    void popUntilHeading()
    {
        while (!m_stack.empty()) {
            const bool last = isHeading(currentTag());
            pop();
            if (last)
                return;
        }
        giveUp();
    }

    void insertText(std::string_view text)
    {
        m_textLast = true;
        if (isRawTextParent(currentTag()))
            m_out.append(text);
        else
            appendEscaped(m_out, text, false);
    }

    void insertComment(std::string_view data)
    {
        m_textLast = false;
        m_out += "<!--";
        m_out.append(data);
        m_out += "-->";
    }

    enum class Scope { Default, ListItem, Button, Table };

    bool isScopeBoundary(Tag t, Scope scope) const
    {
        switch (scope) {
        case Scope::Table: return isOneOf(t, Tag::Html, Tag::Table, Tag::Template);
        case Scope::ListItem:
            if (isOneOf(t, Tag::Ol, Tag::Ul))
                return true;
            break;
        case Scope::Button:
            if (t == Tag::Button)
                return true;
            break;
        case Scope::Default: break;
        }
        return isOneOf(t, Tag::Applet, Tag::Caption, Tag::Html, Tag::Table, Tag::Td, Tag::Th, Tag::Marquee, Tag::Object,
                       Tag::Template);
    }

    template <typename Match>
    bool inScopeWhere(Match match, Scope scope) const
    {
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (match(it->tag))
                return true;
            if (isScopeBoundary(it->tag, scope))
                return false;
        }
        return false;
    }

    bool inScope(Tag tag, Scope scope = Scope::Default) const
    {
        return inScopeWhere([tag](Tag t) { return t == tag; }, scope);
    }

    void generateImpliedEndTags(Tag except = Tag::Count)
    {
        while (!m_stack.empty() && hasImpliedEnd(currentTag()) && currentTag() != except)
            pop();
    }

    void closePInButtonScope()
    {
        if (inScope(Tag::P, Scope::Button)) {
            generateImpliedEndTags(Tag::P);
            popUntil(Tag::P);
        }
    }

    bool onStack(uint32_t id) const
    {
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
            if (it->id == id)
                return true;
        return false;
    }

    void reconstructFormatting()
    {
        if (m_formatting.empty())
            return;
        if (m_formatting.back().id == 0 || onStack(m_formatting.back().id))
            return;
        size_t i = m_formatting.size() - 1;
        while (i > 0) {
            const Formatting &before = m_formatting[i - 1];
            if (before.id == 0 || onStack(before.id))
                break;
            --i;
        }
        for (; i < m_formatting.size(); ++i) {
            Formatting &f = m_formatting[i];
            m_out += f.startTag;
            m_textLast = false;
            f.id = ++m_lastId;
            m_stack.push_back({f.tag, f.name, f.id, false});
        }
    }

    void pushFormatting(const Token &t)
    {
        int same = 0;
        for (auto it = m_formatting.rbegin(); it != m_formatting.rend() && it->id != 0; ++it)
            if (it->tag == t.tag)
                ++same;
        if (same >= 3)
            giveUp(); // which one goes depends on attribute sets
        m_formatting.push_back({m_stack.back().id, t.tag, t.name, serialisedStartTag(t)});
    }

    void pushMarker() { m_formatting.push_back({0, Tag::Other, std::string(), std::string()}); }

    void clearFormattingToMarker()
    {
        while (!m_formatting.empty()) {
            const bool marker = m_formatting.back().id == 0;
            m_formatting.pop_back();
            if (marker)
                return;
        }
    }

    // The end tag of a formatting element, in the cases that close in order.
    void closeFormatting(Tag tag)
    {
        int index = -1;
        for (int i = int(m_formatting.size()) - 1; i >= 0 && m_formatting[size_t(i)].id != 0; --i)
            if (m_formatting[size_t(i)].tag == tag) {
                index = i;
                break;
            }
        if (currentTag() == tag && (index < 0 || m_formatting[size_t(index)].id != current().id))
            giveUp();
        if (index < 0) {
            anyOtherEndTag();
            return;
        }
        const uint32_t id = m_formatting[size_t(index)].id;
        if (!onStack(id)) {
            m_formatting.erase(m_formatting.begin() + index);
            return;
        }
        // In scope, and nothing special opened inside it: everything inside closes with it.
        size_t at = m_stack.size();
        while (at > 0 && m_stack[at - 1].id != id)
            --at;
        for (size_t i = at; i < m_stack.size(); ++i)
            if (isSpecial(m_stack[i].tag))
                giveUp();
        for (size_t i = m_stack.size(); i > at; --i)
            if (isScopeBoundary(m_stack[i - 1].tag, Scope::Default))
                giveUp(); // out of scope: ignored, but not worth the care
        while (current().id != id)
            pop();
        pop();
        m_formatting.erase(m_formatting.begin() + index);
    }

    void anyOtherEndTag()
    {
        const Token &t = m_token;
        for (size_t i = m_stack.size(); i > 0; --i) {
            const Open &node = m_stack[i - 1];
            // Elements the parser has no tag for are all one kind to it: an unknown end tag closes
            // the nearest open unknown element, whatever its name.
            if (node.tag == t.tag && (t.tag != Tag::Other || (t.unknown ? node.unknown : node.name == t.name))) {
                const uint32_t id = node.id;
                while (!m_stack.empty() && hasImpliedEnd(currentTag()) && current().id != id &&
                       !(currentTag() == t.tag && t.tag != Tag::Other))
                    pop();
                while (current().id != id)
                    pop();
                pop();
                return;
            }
            if (isSpecial(node.tag))
                return;
        }
    }

    void resetMode()
    {
        for (size_t i = m_stack.size(); i > 0; --i) {
            const Tag t = m_stack[i - 1].tag;
            const bool last = i == 1;
            if (isOneOf(t, Tag::Td, Tag::Th) && !last) {
                m_mode = Mode::InCell;
                return;
            }
            switch (t) {
            case Tag::Tr: m_mode = Mode::InRow; return;
            case Tag::Tbody:
            case Tag::Thead:
            case Tag::Tfoot: m_mode = Mode::InTableBody; return;
            case Tag::Colgroup: m_mode = Mode::InColumnGroup; return;
            case Tag::Table: m_mode = Mode::InTable; return;
            case Tag::Body: m_mode = Mode::InBody; return;
            case Tag::Select:
            case Tag::Caption:
            case Tag::Template:
            case Tag::Head:
            case Tag::Frameset:
            case Tag::Html: giveUp();
            default: break;
            }
            if (last) {
                m_mode = Mode::InBody;
                return;
            }
        }
        giveUp();
    }

    // Leading spaces of the text token, taken off it.
    std::string_view takeLeadingSpace()
    {
        std::string_view &text = m_token.text;
        size_t n = 0;
        while (n < text.size() && isSpace(text[n]))
            ++n;
        const std::string_view space = text.substr(0, n);
        text.remove_prefix(n);
        return space;
    }

    bool isEndTag(Tag tag) const { return m_token.kind == Token::EndTag && m_token.tag == tag; }
    bool isStartTag(Tag tag) const { return m_token.kind == Token::StartTag && m_token.tag == tag; }

    // ---- insertion modes; each returns true when the token is to be processed again ----

    void process()
    {
        while (step()) { }
    }

    bool step()
    {
        switch (m_mode) {
        case Mode::Initial: return initial();
        case Mode::BeforeHtml: return beforeHtml();
        case Mode::BeforeHead: return beforeHead();
        case Mode::InHead: return inHead();
        case Mode::AfterHead: return afterHead();
        case Mode::InBody: return inBody();
        case Mode::InTable: return inTable();
        case Mode::InColumnGroup: return inColumnGroup();
        case Mode::InTableBody: return inTableBody();
        case Mode::InRow: return inRow();
        case Mode::InCell: return inCell();
        case Mode::AfterBody: return afterBody();
        case Mode::AfterAfterBody: return afterAfterBody();
        }
        return false;
    }

    bool initial()
    {
        switch (m_token.kind) {
        case Token::Text:
            takeLeadingSpace();
            if (m_token.text.empty())
                return false;
            break;
        case Token::Comment: return false; // a child of the document, not of the root
        case Token::Doctype:
            m_quirks = m_token.noQuirksDoctype ? Quirks::None : Quirks::Unknown;
            m_mode = Mode::BeforeHtml;
            return false;
        default: break;
        }
        m_quirks = Quirks::Quirks;
        m_mode = Mode::BeforeHtml;
        return true;
    }

    bool beforeHtml()
    {
        switch (m_token.kind) {
        case Token::Doctype:
        case Token::Comment: return false;
        case Token::Text:
            takeLeadingSpace();
            if (m_token.text.empty())
                return false;
            break;
        case Token::StartTag:
            if (m_token.tag == Tag::Html) {
                insert(m_token);
                m_mode = Mode::BeforeHead;
                return false;
            }
            break;
        case Token::EndTag:
            if (!isOneOf(m_token.tag, Tag::Head, Tag::Body, Tag::Html, Tag::Br))
                return false;
            break;
        case Token::End: break;
        }
        insertImplied(Tag::Html, "html");
        m_mode = Mode::BeforeHead;
        return true;
    }

    bool beforeHead()
    {
        switch (m_token.kind) {
        case Token::Text:
            takeLeadingSpace();
            if (m_token.text.empty())
                return false;
            break;
        case Token::Comment: insertComment(m_token.text); return false;
        case Token::Doctype: return false;
        case Token::StartTag:
            if (m_token.tag == Tag::Html)
                giveUp();
            if (m_token.tag == Tag::Head) {
                insert(m_token);
                m_mode = Mode::InHead;
                return false;
            }
            break;
        case Token::EndTag:
            if (!isOneOf(m_token.tag, Tag::Head, Tag::Body, Tag::Html, Tag::Br))
                return false;
            break;
        case Token::End: break;
        }
        insertImplied(Tag::Head, "head");
        m_mode = Mode::InHead;
        return true;
    }

    // Start tags the head takes, wherever they appear; true when handled.
    bool headElement()
    {
        const Token &t = m_token;
        switch (t.tag) {
        case Tag::Base:
        case Tag::Basefont:
        case Tag::Bgsound:
        case Tag::Link:
        case Tag::Meta: insertVoid(t); return true;
        case Tag::Title:
            insert(t);
            readRawText(Tag::Title, t.name, true, false);
            pop();
            return true;
        case Tag::Noframes:
        case Tag::Style:
        case Tag::Script: {
            insert(t);
            const Tag tag = t.tag;
            const std::string name = t.name;
            readRawText(tag, name, false, false);
            pop();
            return true;
        }
        case Tag::Template: giveUp();
        default: return false;
        }
    }

    bool inHead()
    {
        switch (m_token.kind) {
        case Token::Text: {
            const std::string_view space = takeLeadingSpace();
            if (!space.empty())
                insertText(space);
            if (m_token.text.empty())
                return false;
            break;
        }
        case Token::Comment: insertComment(m_token.text); return false;
        case Token::Doctype: return false;
        case Token::StartTag:
            if (isOneOf(m_token.tag, Tag::Html, Tag::Noscript))
                giveUp();
            if (m_token.tag == Tag::Head)
                return false;
            if (headElement())
                return false;
            break;
        case Token::EndTag:
            if (m_token.tag == Tag::Head) {
                pop();
                m_mode = Mode::AfterHead;
                return false;
            }
            if (m_token.tag == Tag::Template)
                giveUp();
            if (!isOneOf(m_token.tag, Tag::Body, Tag::Html, Tag::Br))
                return false;
            break;
        case Token::End: break;
        }
        pop();
        m_mode = Mode::AfterHead;
        return true;
    }

    bool afterHead()
    {
        switch (m_token.kind) {
        case Token::Text: {
            const std::string_view space = takeLeadingSpace();
            if (!space.empty())
                insertText(space);
            if (m_token.text.empty())
                return false;
            break;
        }
        case Token::Comment: insertComment(m_token.text); return false;
        case Token::Doctype: return false;
        case Token::StartTag:
            switch (m_token.tag) {
            case Tag::Body:
                insert(m_token);
                m_mode = Mode::InBody;
                return false;
            case Tag::Head: return false;
            case Tag::Html:
            case Tag::Frameset:
            case Tag::Base:
            case Tag::Basefont:
            case Tag::Bgsound:
            case Tag::Link:
            case Tag::Meta:
            case Tag::Noframes:
            case Tag::Script:
            case Tag::Style:
            case Tag::Template:
            case Tag::Title: giveUp();
            default: break;
            }
            break;
        case Token::EndTag:
            if (m_token.tag == Tag::Template)
                giveUp();
            if (!isOneOf(m_token.tag, Tag::Body, Tag::Html, Tag::Br))
                return false;
            break;
        case Token::End: break;
        }
        insertImplied(Tag::Body, "body");
        m_mode = Mode::InBody;
        return true;
    }

    bool inBody()
    {
        switch (m_token.kind) {
        case Token::Text:
            reconstructFormatting();
            insertText(m_token.text);
            return false;
        case Token::Comment: insertComment(m_token.text); return false;
        case Token::Doctype: return false;
        case Token::StartTag: bodyStartTag(); return false;
        case Token::EndTag: return bodyEndTag();
        case Token::End:
            for (const Open &o : m_stack)
                if (o.tag == Tag::Template)
                    giveUp();
            return false;
        }
        return false;
    }

    void bodyStartTag()
    {
        const Token &t = m_token;
        const Tag tag = t.tag;
        if (headElement())
            return;
        if (isBlockStart(tag)) {
            closePInButtonScope();
            insert(t);
            return;
        }
        if (isHeading(tag)) {
            closePInButtonScope();
            if (isHeading(currentTag()))
                pop();
            insert(t);
            return;
        }
        if (isFormatting(tag)) {
            if (tag == Tag::A) {
                for (auto it = m_formatting.rbegin(); it != m_formatting.rend() && it->id != 0; ++it)
                    if (it->tag == Tag::A)
                        giveUp();
            }
            reconstructFormatting();
            if (tag == Tag::Nobr && inScope(Tag::Nobr))
                giveUp();
            insert(t);
            pushFormatting(t);
            return;
        }
        switch (tag) {
        case Tag::Pre:
        case Tag::Listing:
            closePInButtonScope();
            insert(t);
            m_skipNewline = true;
            return;
        case Tag::Form:
            if (m_formOpen)
                return;
            closePInButtonScope();
            insert(t);
            m_formOpen = true;
            m_formId = m_lastId;
            return;
        case Tag::Li:
        case Tag::Dd:
        case Tag::Dt: {
            for (size_t i = m_stack.size(); i > 0; --i) {
                const Tag node = m_stack[i - 1].tag;
                const bool match = tag == Tag::Li ? node == Tag::Li : isOneOf(node, Tag::Dd, Tag::Dt);
                if (match) {
                    generateImpliedEndTags(node);
                    popUntil(node);
                    break;
                }
                if (isSpecial(node) && !isOneOf(node, Tag::Address, Tag::Div, Tag::P))
                    break;
            }
            closePInButtonScope();
            insert(t);
            return;
        }
        case Tag::Button:
            if (inScope(Tag::Button)) {
                generateImpliedEndTags();
                popUntil(Tag::Button);
            }
            reconstructFormatting();
            insert(t);
            return;
        case Tag::Table:
            if (m_quirks == Quirks::None)
                closePInButtonScope();
            else if (m_quirks == Quirks::Unknown && inScope(Tag::P, Scope::Button))
                giveUp();
            insert(t);
            m_mode = Mode::InTable;
            return;
        case Tag::Area:
        case Tag::Br:
        case Tag::Embed:
        case Tag::Img:
        case Tag::Keygen:
        case Tag::Wbr:
        case Tag::Input:
            reconstructFormatting();
            insertVoid(t);
            return;
        case Tag::Param:
        case Tag::Source:
        case Tag::Track: insertVoid(t); return;
        case Tag::Hr:
            closePInButtonScope();
            insertVoid(t);
            return;
        case Tag::Textarea: {
            insert(t);
            const std::string name = t.name;
            readRawText(Tag::Textarea, name, true, true);
            pop();
            return;
        }
        case Tag::Xmp:
        case Tag::Iframe:
        case Tag::Noembed: {
            if (tag == Tag::Xmp) {
                closePInButtonScope();
                reconstructFormatting();
            }
            insert(t);
            const std::string name = t.name;
            readRawText(tag, name, false, false);
            pop();
            return;
        }
        case Tag::Optgroup:
        case Tag::Option:
            if (currentTag() == Tag::Option)
                pop();
            reconstructFormatting();
            insert(t);
            return;
        case Tag::Caption:
        case Tag::Col:
        case Tag::Colgroup:
        case Tag::Frame:
        case Tag::Head:
        case Tag::Tbody:
        case Tag::Td:
        case Tag::Tfoot:
        case Tag::Th:
        case Tag::Thead:
        case Tag::Tr: return; // ignored here
        case Tag::Html:
        case Tag::Body:
        case Tag::Frameset:
        case Tag::Plaintext:
        case Tag::Applet:
        case Tag::Marquee:
        case Tag::Object:
        case Tag::Image:
        case Tag::Isindex:
        case Tag::Select:
        case Tag::Rb:
        case Tag::Rp:
        case Tag::Rt:
        case Tag::Rtc:
        case Tag::Math:
        case Tag::Svg:
        case Tag::Menu:
        case Tag::Menuitem:
        case Tag::Main:
        case Tag::Template: giveUp();
        default: break;
        }
        reconstructFormatting();
        insert(t);
    }

    bool bodyEndTag()
    {
        const Tag tag = m_token.tag;
        if (isBlockEnd(tag)) {
            if (!inScope(tag))
                return false;
            generateImpliedEndTags();
            popUntil(tag);
            return false;
        }
        if (isHeading(tag)) {
            if (!inScopeWhere(isHeading, Scope::Default))
                return false;
            generateImpliedEndTags();
            popUntilHeading();
            return false;
        }
        if (isFormatting(tag)) {
            closeFormatting(tag);
            return false;
        }
        switch (tag) {
        case Tag::Body:
            if (inScope(Tag::Body))
                m_mode = Mode::AfterBody;
            return false;
        case Tag::Html:
            if (!inScope(Tag::Body))
                return false;
            m_mode = Mode::AfterBody;
            return true;
        case Tag::Form: {
            const bool open = m_formOpen;
            m_formOpen = false;
            if (!open)
                return false;
            bool found = false;
            for (const Open &o : m_stack)
                if (o.id == m_formId)
                    found = true;
            if (!found || !inScope(Tag::Form))
                giveUp();
            generateImpliedEndTags();
            if (current().id != m_formId)
                giveUp();
            // The parser takes the form off the stack without placing the text it holds yet, which
            // then lands after the form.
            if (m_textLast)
                giveUp();
            pop();
            return false;
        }
        case Tag::P:
            if (!inScope(Tag::P, Scope::Button))
                insertImplied(Tag::P, "p");
            generateImpliedEndTags(Tag::P);
            popUntil(Tag::P);
            return false;
        case Tag::Li:
            if (!inScope(Tag::Li, Scope::ListItem))
                return false;
            generateImpliedEndTags(Tag::Li);
            popUntil(Tag::Li);
            return false;
        case Tag::Dd:
        case Tag::Dt:
            if (!inScope(tag))
                return false;
            generateImpliedEndTags(tag);
            popUntil(tag);
            return false;
        case Tag::Applet:
        case Tag::Marquee:
        case Tag::Object:
        case Tag::Br:
        case Tag::Template:
        case Tag::Menu:
        case Tag::Main: giveUp();
        default: break;
        }
        anyOtherEndTag();
        return false;
    }

    void clearStackTo(Tag a, Tag b = Tag::Html, Tag c = Tag::Html)
    {
        while (!m_stack.empty() && !isOneOf(currentTag(), a, b, c, Tag::Html, Tag::Template))
            pop();
    }

    // Text and tags a table mode hands on; fostering is given up.
    bool tableAnythingElse()
    {
        const Token &t = m_token;
        switch (t.kind) {
        case Token::Text:
            if (!isOneOf(currentTag(), Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr))
                giveUp();
            for (char c : t.text)
                if (!isSpace(c))
                    giveUp();
            insertText(t.text);
            return false;
        case Token::Comment: insertComment(t.text); return false;
        case Token::Doctype: return false;
        case Token::End: return inBody();
        case Token::StartTag:
            switch (t.tag) {
            case Tag::Caption: giveUp();
            case Tag::Colgroup:
                clearStackTo(Tag::Table);
                insert(t);
                m_mode = Mode::InColumnGroup;
                return false;
            case Tag::Col:
                clearStackTo(Tag::Table);
                insertImplied(Tag::Colgroup, "colgroup");
                m_mode = Mode::InColumnGroup;
                return true;
            case Tag::Tbody:
            case Tag::Tfoot:
            case Tag::Thead:
                clearStackTo(Tag::Table);
                insert(t);
                m_mode = Mode::InTableBody;
                return false;
            case Tag::Td:
            case Tag::Th:
            case Tag::Tr:
                clearStackTo(Tag::Table);
                insertImplied(Tag::Tbody, "tbody");
                m_mode = Mode::InTableBody;
                return true;
            case Tag::Style:
            case Tag::Script: headElement(); return false;
            case Tag::Input: {
                const Attribute *type = t.attribute("type");
                if (!type || !equalsIgnoringCase(type->value, "hidden"))
                    giveUp();
                insertVoid(t);
                return false;
            }
            default: giveUp();
            }
        case Token::EndTag:
            switch (t.tag) {
            case Tag::Table:
                if (!inScope(Tag::Table, Scope::Table))
                    return false;
                popUntil(Tag::Table);
                resetMode();
                return false;
            case Tag::Body:
            case Tag::Caption:
            case Tag::Col:
            case Tag::Colgroup:
            case Tag::Html:
            case Tag::Tbody:
            case Tag::Td:
            case Tag::Tfoot:
            case Tag::Th:
            case Tag::Thead:
            case Tag::Tr: return false;
            default: giveUp();
            }
        }
        return false;
    }

    bool inTable() { return tableAnythingElse(); }

    bool inColumnGroup()
    {
        const Token &t = m_token;
        switch (t.kind) {
        case Token::Text: {
            const std::string_view space = takeLeadingSpace();
            if (!space.empty())
                insertText(space);
            if (m_token.text.empty())
                return false;
            break;
        }
        case Token::Comment: insertComment(t.text); return false;
        case Token::Doctype: return false;
        case Token::StartTag:
            if (t.tag == Tag::Col) {
                insertVoid(t);
                return false;
            }
            if (isOneOf(t.tag, Tag::Html, Tag::Template))
                giveUp();
            break;
        case Token::EndTag:
            if (t.tag == Tag::Colgroup) {
                if (currentTag() != Tag::Colgroup)
                    return false;
                pop();
                m_mode = Mode::InTable;
                return false;
            }
            if (t.tag == Tag::Col)
                return false;
            if (t.tag == Tag::Template)
                giveUp();
            break;
        case Token::End: return inBody();
        }
        if (currentTag() != Tag::Colgroup)
            giveUp();
        pop();
        m_mode = Mode::InTable;
        return true;
    }

    bool inTableBody()
    {
        const Token &t = m_token;
        if (t.kind == Token::StartTag) {
            if (t.tag == Tag::Tr) {
                clearStackTo(Tag::Tbody, Tag::Tfoot, Tag::Thead);
                insert(t);
                m_mode = Mode::InRow;
                return false;
            }
            if (isOneOf(t.tag, Tag::Th, Tag::Td)) {
                clearStackTo(Tag::Tbody, Tag::Tfoot, Tag::Thead);
                insertImplied(Tag::Tr, "tr");
                m_mode = Mode::InRow;
                return true;
            }
            if (isOneOf(t.tag, Tag::Caption, Tag::Col, Tag::Colgroup) || isTableSection(t.tag))
                return closeTableSection();
        } else if (t.kind == Token::EndTag) {
            if (isTableSection(t.tag)) {
                if (!inScope(t.tag, Scope::Table))
                    return false;
                clearStackTo(Tag::Tbody, Tag::Tfoot, Tag::Thead);
                pop();
                m_mode = Mode::InTable;
                return false;
            }
            if (t.tag == Tag::Table)
                return closeTableSection();
            if (isOneOf(t.tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th, Tag::Tr))
                return false;
        }
        return tableAnythingElse();
    }

    bool closeTableSection()
    {
        if (!inScopeWhere(isTableSection, Scope::Table))
            return false;
        clearStackTo(Tag::Tbody, Tag::Tfoot, Tag::Thead);
        pop();
        m_mode = Mode::InTable;
        return true;
    }

    bool closeRow()
    {
        if (!inScope(Tag::Tr, Scope::Table))
            return false;
        clearStackTo(Tag::Tr);
        pop();
        m_mode = Mode::InTableBody;
        return true;
    }

    bool inRow()
    {
        const Token &t = m_token;
        if (t.kind == Token::StartTag) {
            if (isOneOf(t.tag, Tag::Th, Tag::Td)) {
                clearStackTo(Tag::Tr);
                insert(t);
                m_mode = Mode::InCell;
                pushMarker();
                return false;
            }
            if (isOneOf(t.tag, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tr) || isTableSection(t.tag))
                return closeRow();
        } else if (t.kind == Token::EndTag) {
            if (t.tag == Tag::Tr) {
                closeRow();
                return false;
            }
            if (t.tag == Tag::Table)
                return closeRow();
            if (isTableSection(t.tag)) {
                if (!inScope(t.tag, Scope::Table))
                    return false;
                return closeRow();
            }
            if (isOneOf(t.tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th))
                return false;
        }
        return tableAnythingElse();
    }

    void closeCell()
    {
        generateImpliedEndTags();
        while (!m_stack.empty()) {
            const bool last = isOneOf(currentTag(), Tag::Td, Tag::Th);
            pop();
            if (last)
                break;
        }
        clearFormattingToMarker();
        m_mode = Mode::InRow;
    }

    bool inCell()
    {
        const Token &t = m_token;
        if (t.kind == Token::EndTag) {
            if (isOneOf(t.tag, Tag::Td, Tag::Th)) {
                if (!inScope(t.tag, Scope::Table))
                    return false;
                generateImpliedEndTags();
                popUntil(t.tag);
                clearFormattingToMarker();
                m_mode = Mode::InRow;
                return false;
            }
            if (isOneOf(t.tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html))
                return false;
            if (isOneOf(t.tag, Tag::Table, Tag::Tr) || isTableSection(t.tag)) {
                if (!inScope(t.tag, Scope::Table))
                    return false;
                closeCell();
                return true;
            }
        } else if (t.kind == Token::StartTag) {
            if (isOneOf(t.tag, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Td, Tag::Th, Tag::Tr) ||
                isTableSection(t.tag)) {
                if (!inScopeWhere([](Tag x) { return isOneOf(x, Tag::Td, Tag::Th); }, Scope::Table))
                    giveUp();
                closeCell();
                return true;
            }
        }
        return inBody();
    }

    bool afterBody()
    {
        switch (m_token.kind) {
        case Token::Text: {
            std::string_view text = m_token.text;
            bool space = true;
            for (char c : text)
                if (!isSpace(c))
                    space = false;
            if (space)
                return inBody();
            break;
        }
        case Token::Comment: giveUp(); // goes to the html element, after the body
        case Token::Doctype: return false;
        case Token::EndTag:
            if (m_token.tag == Tag::Html) {
                m_mode = Mode::AfterAfterBody;
                return false;
            }
            break;
        case Token::StartTag:
            if (m_token.tag == Tag::Html)
                giveUp();
            break;
        case Token::End: return false;
        }
        m_mode = Mode::InBody;
        return true;
    }

    bool afterAfterBody()
    {
        switch (m_token.kind) {
        case Token::Comment: return false; // a child of the document
        case Token::Doctype: return false;
        case Token::Text: {
            bool space = true;
            for (char c : m_token.text)
                if (!isSpace(c))
                    space = false;
            if (space)
                return inBody();
            break;
        }
        case Token::StartTag:
            if (m_token.tag == Tag::Html)
                giveUp();
            break;
        case Token::End: return false;
        default: break;
        }
        m_mode = Mode::InBody;
        return true;
    }

public:
    void finish()
    {
        while (!m_stack.empty())
            pop();
    }

private:
    std::string_view m_page;
    std::string &m_out;
    size_t m_pos = 0;
    Token m_token;
    std::string m_textBuffer;
    std::vector<Open> m_stack;
    std::vector<Formatting> m_formatting;
    uint32_t m_lastId = 0;
    Mode m_mode = Mode::Initial;
    Quirks m_quirks = Quirks::Quirks;
    bool m_skipNewline = false;
    bool m_formOpen = false;
    uint32_t m_formId = 0;
    bool m_textLast = false; // the last thing written is text
};

// The page with carriage returns made line feeds, as the parser reads it.
std::string_view normalisedNewlines(std::string_view page, std::string &buffer)
{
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

} // namespace

namespace FastHtml {

bool serialize(std::string_view utf8, std::string &out)
{
    if (!isPlainText(utf8))
        return false;
    thread_local std::string buffer;
    const std::string_view page = normalisedNewlines(utf8, buffer);
    try {
        Writer writer(page, out);
        writer.run();
        writer.finish();
        return true;
    } catch (const GiveUp &) {
        out.clear();
        return false;
    }
}

} // namespace FastHtml
