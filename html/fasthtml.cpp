/*
 * Turns a UTF-8 page into a serialised HTML tree in one pass, or reports that it cannot. serialize
 * rejects pages that isPlainText refuses, normalises newlines into a per-thread buffer, and hands
 * the page to a Writer. The Writer pulls tokens from PageTokenizer, sends each one through the
 * handler for its current insertion mode, and writes tags and text to `out` as soon as they are
 * decided. While it does so it keeps a stack of open elements and a list of active formatting
 * entries. finish then closes whatever is still open. A GiveUp caught in serialize clears `out`
 * and returns false.
 */
#include "fasthtml.h"

#include "htmltags.h"
#include "htmltext.h"
#include "pagetokenizer.h"

#include <algorithm>
#include <cstdint>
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

using namespace FastHtml;
using namespace HtmlTags;
using namespace HtmlText;

// One entry of the stack of open elements. `name` is the exact spelling that pop writes in the end
// tag. `id` comes from ++m_lastId, so two open elements with the same tag can still be told apart.
// Formatting entries and the form refer to elements by this id.
struct Open {
    Tag tag;
    std::string name;
    uint32_t id;
    bool unknown; // a name the parser has no tag for
};

// An entry of the list of active formatting elements: an element (by id) with the start tag it
// was made from, or a marker (id 0).
struct Formatting {
    // Element ids start at 1 because m_lastId starts at 0 and is incremented before use, so the
    // value 0 can only ever mean a marker.
    uint32_t id;
    Tag tag;
    std::string name;
    std::string startTag; // serialised
};

// The insertion modes this writer handles; step dispatches on m_mode. Raw text elements have no
// mode of their own: insertRawText reads their whole content and end tag at once.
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
    InSelect,
    AfterBody,
    AfterAfterBody
};

// None comes from a doctype the tokenizer marks as no-quirks, and Unknown from any other doctype.
// Quirks means no doctype came first. Only the table start tag reads this value: an Unknown page
// gives up when a p is open in button scope, because the answer depends on the mode.
enum class Quirks { None, Quirks, Unknown };

// Holds all state of one parse: the token source, the open-element stack, the formatting list, the
// insertion mode and the form and quirks flags. run drives the tokens through the modes, and
// finish must follow it to close the elements still open.
class Writer
{
    // Every scope check walks the stack from the top, so this cap keeps each walk short on deeply
    // nested pages.
    static constexpr size_t kMaxDepth = 512;

public:
    // m_token is a reference to the tokenizer's current token, and each next() refreshes it in
    // place. m_tokens is declared before m_token, so it is built before the reference to its token
    // is taken.
    Writer(std::string_view page, std::string &out)
        : m_page(page), m_out(out), m_tokens(page), m_token(m_tokens.token())
    { }

    void run()
    {
        m_out.clear();
        // Leaves room beyond the page for escapes and implied tags. For example, an 8000-byte page
        // reserves 8000 + 1000 + 64 = 9064 bytes.
        m_out.reserve(m_page.size() + m_page.size() / 8 + 64);
        while (m_tokens.next()) {
            // A line feed right after the start tag of pre or listing is not part of the text.
            if (m_skipNewline) {
                // Only the first token after the start tag gets this chance, because the flag is
                // cleared whatever kind of token comes. For example, "<pre>\nabc" keeps "abc", and
                // a token that is only "\n" is dropped.
                m_skipNewline = false;
                if (m_token.kind == Token::Text && m_token.text.front() == '\n') {
                    m_token.text.remove_prefix(1);
                    if (m_token.text.empty())
                        continue;
                }
            }
            process();
        }
        // A final End token lets the modes still waiting for content add what they imply. For an
        // empty page, Initial goes to BeforeHtml, which adds html; BeforeHead adds head; InHead
        // pops it; AfterHead adds body. With finish, the output is
        // "<html><head></head><body></body></html>".
        m_token.kind = Token::End;
        process();
    }

private:
    // ---- the tree, written as it grows ----

    // The text of a raw text, script or RCDATA element just inserted; its end tag is read.
    void insertRawText(Tag tag, const std::string &name, bool references, bool skipNewline)
    {
        // Whether the content is copied verbatim or escaped as text is chosen by isRawTextParent
        // on the element's tag, exactly as insertText does for ordinary text. The tokenizer
        // consumes the content up to the end tag, so each caller pops the element right after this
        // call.
        const std::string_view text = m_tokens.rawText(tag, name, references, skipNewline);
        if (isRawTextParent(tag))
            m_out.append(text);
        else
            appendEscaped(m_out, text, false);
    }

    // Requires a non-empty stack. currentTag instead answers Tag::Other when the stack is empty.
    Open &current() { return m_stack.back(); }
    Tag currentTag() const { return m_stack.empty() ? Tag::Other : m_stack.back().tag; }

    // Each attribute is written as name="value", with the value escaped for attribute context, and
    // no self-closing slash is written. The same function fills the stored start tags of
    // formatting entries, so a reopened element is written with the same bytes as the first time.
    static void appendStartTag(std::string &out, const Token &t)
    {
        out += '<';
        out += t.name;
        for (size_t i = 0; i < t.attributeCount; ++i) {
            out += ' ';
            out += t.attributes[i].name;
            out += "=\"";
            appendEscaped(out, t.attributes[i].value, true);
            out += '"';
        }
        out += '>';
    }

    void writeStartTag(const Token &t)
    {
        // m_textLast is read only by the form end tag, so each writer keeps it current: text sets
        // it and every tag or comment clears it.
        m_textLast = false;
        appendStartTag(m_out, t);
    }

    // Inserts an element for the token at the current node.
    void insert(const Token &t)
    {
        // The stack is searched from the top for many tokens; a page nested deeper than any
        // written by hand goes to the full parser.
        if (m_stack.size() >= kMaxDepth)
            giveUp();
        // The tag is written before the push, and the element gets the next id.
        writeStartTag(t);
        m_stack.push_back({t.tag, t.name, ++m_lastId, t.unknown});
    }

    // Inserts an element with no attributes, one the parser implies.
    void insertImplied(Tag tag, const char *name)
    {
        // Used for the html, head, body, p, colgroup, tbody and tr elements that the rules imply
        // without a tag in the page.
        m_textLast = false;
        m_out += '<';
        m_out += name;
        m_out += '>';
        m_stack.push_back({tag, name, ++m_lastId, false});
    }

    // Nothing is pushed: a void element takes no children and has no end tag, so the stack stays
    // as it was.
    void insertVoid(const Token &t) { writeStartTag(t); }

    void pop()
    {
        // Requires a non-empty stack. If a void tag ever reaches the stack, it is popped without
        // writing an end tag.
        m_textLast = false;
        const Open &o = m_stack.back();
        if (!isVoid(o.tag)) {
            m_out += "</";
            m_out += o.name;
            m_out += '>';
        }
        m_stack.pop_back();
    }

    // Pops elements up to and including the first that matches.
    template <typename Match>
    void popUntilWhere(Match match)
    {
        // If the stack empties with no match, the writer gives up. Callers normally check scope
        // first, so reaching the bottom is not expected.
        while (!m_stack.empty()) {
            const bool last = match(currentTag());
            pop();
            if (last)
                return;
        }
        giveUp();
    }

    void popUntil(Tag tag)
    {
        popUntilWhere([tag](Tag t) { return t == tag; });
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

    // Table scope stops only at html, table and template. List-item scope adds ol and ul to the
    // default set, and button scope adds button.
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
        // The match is tested before the boundary, so an element that is itself a boundary, such
        // as table, can still be found in scope.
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

    // Pops elements with implied end tags from the top. A tag given in `except` stops the popping
    // when it becomes the current node, as closePInButtonScope does for p.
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

    // A linear search by id from the top. It tells whether the very element a formatting entry was
    // made for is still open, not just some element with the same tag.
    bool onStack(uint32_t id) const
    {
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
            if (it->id == id)
                return true;
        return false;
    }

    // Walks back from the newest entry until it meets a marker or an entry whose element is still
    // open, then reopens every entry after that point in order, each with a new id. For example,
    // "<p><b>x</p>y": </p> pops b but leaves its entry, so "y" first writes "<b>" again. The
    // output is "<p><b>x</b></p><b>y".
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
        // Counts only entries after the last marker.
        int same = 0;
        for (auto it = m_formatting.rbegin(); it != m_formatting.rend() && it->id != 0; ++it)
            if (it->tag == t.tag)
                ++same;
        if (same >= 3)
            giveUp(); // which one goes depends on attribute sets
        std::string startTag;
        appendStartTag(startTag, t);
        // The entry refers to m_stack.back(), so this must run right after insert has pushed the
        // element.
        m_formatting.push_back({m_stack.back().id, t.tag, t.name, std::move(startTag)});
    }

    // Pushed when a cell opens. clearFormattingToMarker at the cell's close drops every entry
    // opened inside it, so formatting never leaks out of the cell.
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
        // The search for the newest entry with this tag stops at the last marker.
        for (int i = int(m_formatting.size()) - 1; i >= 0 && m_formatting[size_t(i)].id != 0; --i)
            if (m_formatting[size_t(i)].tag == tag) {
                index = i;
                break;
            }
        // Gives up when the current node carries this tag but is not the element the list entry
        // was made for, or when no entry was found at all.
        if (currentTag() == tag && (index < 0 || m_formatting[size_t(index)].id != current().id))
            giveUp();
        // With no entry, the end tag is handled like any other end tag.
        if (index < 0) {
            anyOtherEndTag();
            return;
        }
        const uint32_t id = m_formatting[size_t(index)].id;
        // The element was already closed, for example by a p end tag, so its entry is removed
        // without writing anything.
        if (!onStack(id)) {
            m_formatting.erase(m_formatting.begin() + index);
            return;
        }
        // In scope, and nothing special opened inside it: everything inside closes with it.
        size_t at = m_stack.size();
        // Finds the element's position on the stack. Everything above it closes with it unless a
        // special element is among them. For example, "<b><i>x</b>" writes "</i></b>", and the i
        // entry stays in the list for reconstructFormatting.
        while (at > 0 && m_stack[at - 1].id != id)
            --at;
        // (Every scope boundary is special, so this also leaves an element out of scope alone.)
        for (size_t i = at; i < m_stack.size(); ++i)
            if (isSpecial(m_stack[i].tag))
                giveUp();
        while (current().id != id)
            pop();
        pop();
        m_formatting.erase(m_formatting.begin() + index);
    }

    // Walks down from the top. The first node that matches the end tag is closed together with
    // everything above it. A special node met before any match means the end tag is ignored.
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
                // This loop pops whatever the implied-end loop left above the matched node, then
                // the node itself.
                while (current().id != id)
                    pop();
                pop();
                return;
            }
            if (isSpecial(node.tag))
                return;
        }
    }

    // Chooses the mode from the stack after a table or select is closed. A td or th counts only
    // when it is not the bottom node. The select, caption, template, head, frameset and html cases
    // give up. On a stack that holds body, the walk stops at body at the latest.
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
        // The token's text is shortened in place, so a mode that asks for the token again sees
        // only the rest. For example, "  x" before the head drops the spaces and reprocesses "x"
        // after the implied head.
        std::string_view &text = m_token.text;
        size_t n = 0;
        while (n < text.size() && isSpace(text[n]))
            ++n;
        const std::string_view space = text.substr(0, n);
        text.remove_prefix(n);
        return space;
    }

    // The text token's leading spaces dropped, or inserted at the current node; true when
    // nothing of the token is left.
    bool dropLeadingSpace()
    {
        takeLeadingSpace();
        return m_token.text.empty();
    }

    // In the head and after it, leading spaces are kept as text in the current node instead of
    // being dropped.
    bool insertLeadingSpace()
    {
        const std::string_view space = takeLeadingSpace();
        if (!space.empty())
            insertText(space);
        return m_token.text.empty();
    }

    // ---- insertion modes; each returns true when the token is to be processed again ----

    void process()
    {
        // Loops while the current handler asks for the token again, each time dispatching to
        // whatever mode the handler left.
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
        case Mode::InSelect: return inSelect();
        case Mode::AfterBody: return afterBody();
        case Mode::AfterAfterBody: return afterAfterBody();
        }
        return false;
    }

    bool initial()
    {
        switch (m_token.kind) {
        case Token::Text:
            if (dropLeadingSpace())
                return false;
            break;
        case Token::Comment: return false; // a child of the document, not of the root
        case Token::Doctype:
            // A doctype without the no-quirks mark is left as Unknown, not Quirks. Any token other
            // than spaces, a comment or a doctype falls through: the page is in quirks mode and
            // the token is retried before html.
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
            if (dropLeadingSpace())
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
            // End tags other than head, body, html and br are ignored. Those four, like any other
            // token, make the html element implied.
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
            if (dropLeadingSpace())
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
            // Here, too, end tags other than these four are ignored.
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
        // Called from InHead and InBody for every start tag, and from InTable and InSelect for
        // script and style. Each element it takes is closed at once, so the current node is the
        // same afterwards. Title content has its character references decoded, while noframes,
        // style and script content does not.
        const Token &t = m_token;
        switch (t.tag) {
        case Tag::Base:
        case Tag::Basefont:
        case Tag::Bgsound:
        case Tag::Link:
        case Tag::Meta: insertVoid(t); return true;
        case Tag::Title:
            insert(t);
            insertRawText(Tag::Title, t.name, true, false);
            pop();
            return true;
        case Tag::Noframes:
        case Tag::Style:
        case Tag::Script: {
            insert(t);
            const Tag tag = t.tag;
            const std::string name = t.name;
            insertRawText(tag, name, false, false);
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
        case Token::Text:
            if (insertLeadingSpace())
                return false;
            break;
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
            // Head's content is closed as soon as it is read, so the current node here is head.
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
        // Any other token closes head and is retried after it.
        pop();
        m_mode = Mode::AfterHead;
        return true;
    }

    bool afterHead()
    {
        switch (m_token.kind) {
        case Token::Text:
            if (insertLeadingSpace())
                return false;
            break;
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
            // These tags would be placed back into the already closed head, or would merge
            // attributes into the root, so the writer gives up.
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
        // Text that is not a space, any other start tag, a body, html or br end tag, or the end of
        // the page each make body implied, and the token is retried in body.
        insertImplied(Tag::Body, "body");
        m_mode = Mode::InBody;
        return true;
    }

    bool inBody()
    {
        switch (m_token.kind) {
        case Token::Text:
            // Reconstruction happens before the text, so the text lands inside any formatting
            // elements that were reopened.
            reconstructFormatting();
            insertText(m_token.text);
            return false;
        case Token::Comment: insertComment(m_token.text); return false;
        case Token::Doctype: return false;
        case Token::StartTag: bodyStartTag(); return false;
        case Token::EndTag: return bodyEndTag();
        case Token::End: return false;
        }
        return false;
    }

    void bodyStartTag()
    {
        const Token &t = m_token;
        const Tag tag = t.tag;
        // Head elements come first, so a title or script in the body is handled the same way as in
        // the head. Block starts, headings and formatting elements follow, then the individual
        // tags.
        if (headElement())
            return;
        if (isBlockStart(tag)) {
            closePInButtonScope();
            insert(t);
            return;
        }
        if (isHeading(tag)) {
            closePInButtonScope();
            // A heading directly inside another heading closes it. For example, "<h1>a<h2>b"
            // writes "<h1>a</h1><h2>b".
            if (isHeading(currentTag()))
                pop();
            insert(t);
            return;
        }
        if (isFormatting(tag)) {
            if (tag == Tag::A) {
                // A second a while one is still listed after the last marker gives up.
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
            // Only one form may be open: a nested form start tag is dropped. m_formId keeps the id
            // the form just received from insert.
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
            // Walks down from the top and closes the nearest li (or the nearest dd or dt) with the
            // elements above it. A special element other than address, div or p ends the search
            // first. For example, "<ul><li>a<li>b" writes "</li>" before the second li.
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
            // In no-quirks mode an open p closes before the table; in quirks mode it stays open
            // around the table.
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
            // These void elements reopen formatting first; param, source and track below do not,
            // and hr closes an open p instead.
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
            // Textarea content has character references decoded, and a line feed right after the
            // start tag is skipped.
            insertRawText(Tag::Textarea, name, true, true);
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
            insertRawText(tag, name, false, false);
            pop();
            return;
        }
        case Tag::Optgroup:
        case Tag::Option:
            // An open option closes before the next option or optgroup.
            if (currentTag() == Tag::Option)
                pop();
            reconstructFormatting();
            insert(t);
            return;
        case Tag::Select:
            reconstructFormatting();
            insert(t);
            // A select in a table cell gives way to the table's own tags.
            m_selectInTable = m_mode == Mode::InCell;
            m_mode = Mode::InSelect;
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
        // Every start tag not handled above, including tags the parser does not know, is inserted
        // after reconstruction.
        reconstructFormatting();
        insert(t);
    }

    bool bodyEndTag()
    {
        // Returns true only for the html end tag, which is then retried in AfterBody. Every other
        // end tag is finished here.
        const Tag tag = m_token.tag;
        if (isBlockEnd(tag)) {
            // An end tag whose element is not in scope is ignored.
            if (!inScope(tag))
                return false;
            generateImpliedEndTags();
            popUntil(tag);
            return false;
        }
        if (isHeading(tag)) {
            // Any heading end tag closes whichever heading is open. For example, "<h1>a</h2>"
            // closes the h1.
            if (!inScopeWhere(isHeading, Scope::Default))
                return false;
            generateImpliedEndTags();
            popUntilWhere(isHeading);
            return false;
        }
        if (isFormatting(tag)) {
            closeFormatting(tag);
            return false;
        }
        switch (tag) {
        case Tag::Body:
            // Only the mode changes: body stays on the stack and is closed by finish.
            if (inScope(Tag::Body))
                m_mode = Mode::AfterBody;
            return false;
        case Tag::Html:
            if (!inScope(Tag::Body))
                return false;
            m_mode = Mode::AfterBody;
            return true;
        case Tag::Form: {
            // The form flag is cleared before the checks. The form must be open, in scope, and the
            // current node after implied end tags; otherwise the writer gives up.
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
            // A p end tag with no p in button scope writes an empty "<p></p>".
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
        // Pops until the current node is one of the given tags, html or template. The unused
        // defaults are Html, so they add nothing to the test.
        while (!m_stack.empty() && !isOneOf(currentTag(), a, b, c, Tag::Html, Tag::Template))
            pop();
    }

    // Also what the other table modes hand on; fostering is given up.
    bool inTable()
    {
        // Text directly in a table is taken only when it is all spaces and the current node is a
        // table element; any other text would be moved out of the table, so the writer gives up.
        const Token &t = m_token;
        switch (t.kind) {
        case Token::Text:
            if (!isOneOf(currentTag(), Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr))
                giveUp();
            if (!isAllSpace(t.text))
                giveUp();
            insertText(t.text);
            return false;
        case Token::Comment: insertComment(t.text); return false;
        case Token::Doctype: return false;
        // The end of the page is handled as in body, which writes nothing.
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
                // A col with no colgroup makes one implied and is retried in InColumnGroup. td, th
                // and tr likewise make a tbody implied below.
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
            // Style and script are inserted at the current node inside the table and closed at
            // once.
            case Tag::Script: headElement(); return false;
            case Tag::Input: {
                const Attribute *type = t.attribute("type");
                if (!type || !equalsIgnoringCase(type->value, "hidden"))
                    giveUp();
                insertVoid(t);
                return false;
            }
            // Every other start tag in a table gives up.
            default: giveUp();
            }
        case Token::EndTag:
            switch (t.tag) {
            case Tag::Table:
                if (!inScope(Tag::Table, Scope::Table))
                    return false;
                popUntil(Tag::Table);
                // After the table closes, the mode is taken again from what lies under it, for
                // example InCell for a table nested in a cell.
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
            // These end tags are ignored in a table.
            case Tag::Tr: return false;
            default: giveUp();
            }
        }
        return false;
    }

    bool inColumnGroup()
    {
        const Token &t = m_token;
        switch (t.kind) {
        case Token::Text:
            if (insertLeadingSpace())
                return false;
            break;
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
        // The end of the page is handled as in body, which writes nothing.
        case Token::End: return inBody();
        }
        // Any other token closes the colgroup and is retried in the table. If the current node is
        // not a colgroup, the writer gives up.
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
                // A cell with no row makes a tr implied and is retried in InRow.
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
        // Tokens not handled above follow the table rules.
        return inTable();
    }

    bool closeTableSection()
    {
        // Closes the open table section and asks for the token again in InTable. Without a section
        // in table scope, the token is ignored.
        if (!inScopeWhere(isTableSection, Scope::Table))
            return false;
        clearStackTo(Tag::Tbody, Tag::Tfoot, Tag::Thead);
        pop();
        m_mode = Mode::InTable;
        return true;
    }

    bool closeRow()
    {
        // Closes the open row and asks for the token again in InTableBody. Without a tr in table
        // scope, the token is ignored.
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
                // A tr end tag closes the row and is not retried.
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
        return inTable();
    }

    void closeCell()
    {
        // Pops through the open td or th and drops the formatting entries up to the marker that
        // the cell pushed.
        generateImpliedEndTags();
        popUntilWhere([](Tag t) { return isOneOf(t, Tag::Td, Tag::Th); });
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
                // An end tag of the enclosing table, row or section first closes the cell, then is
                // retried in InRow.
                closeCell();
                return true;
            }
        } else if (t.kind == Token::StartTag) {
            if (isOneOf(t.tag, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Td, Tag::Th, Tag::Tr) ||
                isTableSection(t.tag)) {
                // A table start tag in a cell closes the cell and is retried in InRow, so
                // "<td>a<td>b" writes "</td>" before the second cell. The writer gives up if no
                // cell is in table scope.
                if (!inScopeWhere([](Tag x) { return isOneOf(x, Tag::Td, Tag::Th); }, Scope::Table))
                    giveUp();
                closeCell();
                return true;
            }
        }
        // Every other token follows the body rules inside the cell.
        return inBody();
    }

    bool selectInScope() const
    {
        // A select counts as in scope only when no elements other than option and optgroup lie
        // above it.
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (it->tag == Tag::Select)
                return true;
            if (!isOneOf(it->tag, Tag::Optgroup, Tag::Option))
                return false;
        }
        return false;
    }

    void closeSelect()
    {
        // resetMode then picks the mode from what is under the select, such as InCell for a select
        // in a table cell.
        popUntil(Tag::Select);
        resetMode();
    }

    // Inside a select only options, option groups and scripts are taken; other tags are dropped.
    bool inSelect()
    {
        const Token &t = m_token;
        // tableTag holds only for a select opened in a cell, where the table's own tags close the
        // select and are retried.
        const bool tableTag = m_selectInTable &&
            (isOneOf(t.tag, Tag::Caption, Tag::Table, Tag::Tr, Tag::Td, Tag::Th) || isTableSection(t.tag));
        switch (t.kind) {
        case Token::Text: insertText(t.text); return false;
        case Token::Comment: insertComment(t.text); return false;
        case Token::Doctype:
        case Token::End: return false;
        case Token::StartTag:
            if (tableTag) {
                closeSelect();
                return true;
            }
            switch (t.tag) {
            case Tag::Html:
            case Tag::Template: giveUp();
            case Tag::Option:
                if (currentTag() == Tag::Option)
                    pop();
                insert(t);
                return false;
            case Tag::Optgroup:
                if (currentTag() == Tag::Option)
                    pop();
                if (currentTag() == Tag::Optgroup)
                    pop();
                insert(t);
                return false;
            // A select start tag inside a select closes the open one and does not start another.
            case Tag::Select: closeSelect(); return false;
            case Tag::Input:
            case Tag::Keygen:
            case Tag::Textarea:
                // If no select is in scope, input, keygen and textarea are dropped; otherwise they
                // close the select and are retried.
                if (!selectInScope())
                    return false;
                closeSelect();
                return true;
            case Tag::Script: headElement(); return false;
            default: return false;
            }
        case Token::EndTag:
            if (tableTag) {
                if (!inScope(t.tag, Scope::Table))
                    return false;
                closeSelect();
                return true;
            }
            switch (t.tag) {
            case Tag::Optgroup:
                // An option directly inside the optgroup is closed first, then the optgroup.
                if (currentTag() == Tag::Option && m_stack.size() >= 2 &&
                    m_stack[m_stack.size() - 2].tag == Tag::Optgroup)
                    pop();
                if (currentTag() == Tag::Optgroup)
                    pop();
                return false;
            case Tag::Option:
                if (currentTag() == Tag::Option)
                    pop();
                return false;
            case Tag::Select:
                if (selectInScope())
                    closeSelect();
                return false;
            case Tag::Template: giveUp();
            default: return false;
            }
        }
        return false;
    }

    bool afterBody()
    {
        switch (m_token.kind) {
        case Token::Text:
            // Text that is all spaces is written into the body, which is still open. Any other
            // text or tag returns to InBody and is retried there.
            if (isAllSpace(m_token.text))
                return inBody();
            break;
        case Token::Comment: giveUp(); // goes to the html element, after the body
        case Token::Doctype: return false;
        case Token::EndTag:
            if (m_token.tag == Tag::Html) {
                // The html end tag only changes the mode; the html element stays open until
                // finish.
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
        case Token::Text:
            // As in AfterBody, spaces go into the still open body, and other content returns to
            // InBody.
            if (isAllSpace(m_token.text))
                return inBody();
            break;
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
        // Must follow run: it writes the end tags of everything still open, innermost first.
        while (!m_stack.empty())
            pop();
    }

private:
    std::string_view m_page;
    std::string &m_out;
    PageTokenizer m_tokens;
    // Bound to the tokenizer's current token. run edits it in place, for example by trimming a
    // line feed or setting the End kind.
    Token &m_token;
    std::vector<Open> m_stack;
    std::vector<Formatting> m_formatting;
    // Element ids start at 1, leaving 0 for markers in the formatting list.
    uint32_t m_lastId = 0;
    Mode m_mode = Mode::Initial;
    Quirks m_quirks = Quirks::Quirks;
    bool m_skipNewline = false;
    // Stands in for the form element: m_formOpen says whether a form is open, and m_formId which
    // element it is.
    bool m_formOpen = false;
    // Set when a select opens from InCell, so that table tags close the select.
    bool m_selectInTable = false;
    uint32_t m_formId = 0;
    bool m_textLast = false; // the last thing written is text
};

} // namespace

namespace FastHtml {

bool serialize(std::string_view utf8, std::string &out)
{
    // A page that isPlainText refuses is rejected before any tokenizing.
    if (!isPlainText(utf8))
        return false;
    // The buffer lives as long as the thread and is reused by later calls, so the page view stays
    // valid while the writer runs.
    thread_local std::string buffer;
    const std::string_view page = normalisedNewlines(utf8, buffer);
    try {
        Writer writer(page, out);
        writer.run();
        writer.finish();
        return true;
    } catch (const GiveUp &) {
        // Whatever was written before giving up is discarded, so the caller gets either a complete
        // serialisation or an empty string with false.
        out.clear();
        return false;
    }
}

} // namespace FastHtml
