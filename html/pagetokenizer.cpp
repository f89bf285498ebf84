/*
 * Splits a page into tokens one at a time, straight from its bytes. next() cuts off text up to a
 * '<' that opens markup and otherwise passes to readBang or readTag; rawText reads the body of
 * script, style and similar elements up to their end tag. Text and comment tokens view either the
 * page or the one reused m_textBuffer, so a token's text holds only until the next call. The token
 * and its attribute strings are reused from tag to tag: readTag only ever adds entries, and
 * attributeCount says how many count. Input the quick reading cannot match with the full parser
 * throws GiveUp through giveUp().
 */
#include "pagetokenizer.h"

#include "charref.h"
#include "htmltext.h"

#include <gumbo.h>

#include <cstring>

using namespace HtmlTags;
using namespace HtmlText;

namespace FastHtml {

// Each '<' that opensMarkup turns down is stepped over and stays part of the text, so "a < b" is
// one text token.
bool PageTokenizer::next()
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
            // Text before the markup is returned on its own; the markup is read on the next call.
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

// A '<' before a letter, before '!', or in "</" before a letter opens markup; "<?", "</>" and "</"
// before anything else give the page up. Any other '<', such as "< " or "<3" or a last byte, is
// text.
bool PageTokenizer::opensMarkup(size_t at) const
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

// Without an ampersand the token views the page; otherwise the decoded text goes into
// m_textBuffer.
void PageTokenizer::setText(size_t from, size_t to)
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

void PageTokenizer::decodeInto(std::string &out, std::string_view raw, bool inAttribute)
{
    const char *p = raw.data();
    const char *end = p + raw.size();
    while (p < end) {
        // Plain text between ampersands is appended in whole runs.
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
            // A reference decoded in text that reaches past the end of this text gives the page up
            // rather than run over the markup after it. Result::Text keeps the ampersand as a
            // literal character; Result::Unsure gives up.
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

void PageTokenizer::readBang()
{
    const std::string_view rest = m_page.substr(m_pos + 2);
    // A comment runs from "<!--" to the first "-->" after it.
    if (rest.starts_with("--")) {
        const size_t start = m_pos + 4;
        const size_t close = m_page.find("-->", start);
        if (close == std::string_view::npos)
            giveUp();
        const std::string_view data = m_page.substr(start, close - start);
        // "<!-->", "<!--->" and data holding "--!>" are comments the full parser ends elsewhere,
        // so they give the page up.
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
        // Nine bytes past m_pos is the first byte after "<!doctype".
        std::string_view body = m_page.substr(m_pos + 9, close - (m_pos + 9));
        while (!body.empty() && isSpace(body.front()))
            body.remove_prefix(1);
        while (!body.empty() && isSpace(body.back()))
            body.remove_suffix(1);
        m_token.kind = Token::Doctype;
        // True only when white space follows "<!doctype" and the trimmed rest is "html" in any
        // case: "<!DOCTYPE html>" is true, "<!doctypehtml>" and "<!DOCTYPE html PUBLIC ...>" are
        // false.
        m_token.noQuirksDoctype = m_pos + 9 < close && isSpace(m_page[m_pos + 9]) && equalsIgnoringCase(body, "html");
        m_pos = close + 1;
        return;
    }
    giveUp(); // bogus comments, CDATA
}

// `at` is the first byte of the name. The name runs to white space, '/' or '>' and is lowered;
// unknown is set only when neither the table nor gumbo knows it.
void PageTokenizer::readTag(size_t at, Token::Kind kind)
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
        // A '/' not followed by '>' is skipped like white space, so "<a / href=x>" still reads
        // href.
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
            // A quoted value runs to the matching quote, even across '>' and line feeds.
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
        // The first occurrence wins. A repeat is not counted, so its slot is overwritten by the
        // next attribute.
        if (!repeated)
            ++m_token.attributeCount;
        else if (!hasValue)
            giveUp(); // the parser runs a repeated name without a value into the next one
    }
}

void PageTokenizer::readValue(Attribute &a, size_t from, size_t to)
{
    const std::string_view raw = m_page.substr(from, to - from);
    if (raw.find('&') == std::string_view::npos)
        a.value.assign(raw);
    else
        decodeInto(a.value, raw, true);
}

// The end is the first "</" followed by `name` in any case and then white space, '/' or '>'; so
// "</scriptx" does not end a script. `name` must be lower case, and an end tag with nothing after
// its name gives the page up.
std::string_view PageTokenizer::rawText(Tag tag, const std::string &name, bool references, bool skipNewline)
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
    // Any "<script", in any case, after a "<!--" inside script text gives the page up.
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
    // The end tag, with whatever attributes it carries.
    readTag(end + 2, Token::EndTag);
    return text;
}

} // namespace FastHtml
