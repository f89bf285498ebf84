#include "htmlserializer.h"

#include <gumbo.h>

#include <QByteArray>
#include <QThreadStorage>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

bool isVoid(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR: return true;
    default: return false;
    }
}

// Text children of these elements are written without escaping (scripting is off, so noscript
// is not among them).
bool isRawTextParent(const GumboNode *parent)
{
    if (!parent || parent->type != GUMBO_NODE_ELEMENT || parent->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    switch (parent->v.element.tag) {
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PLAINTEXT: return true;
    default: return false;
    }
}

// Appends the element's tag name.
void appendTagName(std::string &out, const GumboElement &e)
{
    if (e.tag != GUMBO_TAG_UNKNOWN) {
        const char *name = gumbo_normalized_tagname(e.tag);
        if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
            GumboStringPiece piece = {name, std::strlen(name)};
            if (const char *adjusted = gumbo_normalize_svg_tagname(&piece)) {
                out += adjusted;
                return;
            }
        }
        out += name;
        return;
    }
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
        if (const char *adjusted = gumbo_normalize_svg_tagname(&piece))
            out += adjusted;
        else
            out.append(piece.data ? piece.data : "", piece.length);
        return;
    }
    const size_t at = out.size();
    out.append(piece.data ? piece.data : "", piece.length);
    for (size_t i = at; i < out.size(); ++i)
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = char(out[i] - 'A' + 'a');
}

// The characters escape() may change, for text and for attribute values.
struct EscapeSet {
    bool special[256] = {};
    constexpr EscapeSet(bool attribute)
    {
        special[0] = true; // the end of the text
        special[static_cast<unsigned char>('&')] = true;
        special[0xC2] = true; // the lead byte of U+00A0
        if (attribute) {
            special[static_cast<unsigned char>('"')] = true;
        } else {
            special[static_cast<unsigned char>('<')] = true;
            special[static_cast<unsigned char>('>')] = true;
        }
    }
};
constexpr EscapeSet kTextSpecial(false);
constexpr EscapeSet kAttributeSpecial(true);

// Appends `text` escaped; the runs between the characters that change go in whole.
void escape(std::string &out, const char *text, bool attribute)
{
    const bool *special = attribute ? kAttributeSpecial.special : kTextSpecial.special;
    const char *run = text;
    const char *p = text;
    for (;; ++p) {
        const char c = *p;
        if (!special[static_cast<unsigned char>(c)])
            continue;
        if (c == '\0')
            break;
        if (c == '\xC2' && p[1] != '\xA0')
            continue;
        out.append(run, size_t(p - run));
        if (c == '&') {
            out += "&amp;";
        } else if (c == '\xC2') { // U+00A0 in UTF-8
            out += "&nbsp;";
            ++p;
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '<') {
            out += "&lt;";
        } else {
            out += "&gt;";
        }
        run = p + 1;
    }
    out.append(run, size_t(p - run));
}

const GumboVector &childrenOf(const GumboNode *node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

bool hasChildrenWritten(const GumboNode *node)
{
    if (node->type == GUMBO_NODE_DOCUMENT)
        return true;
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return false;
    return !(node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && isVoid(node->v.element.tag));
}

void writeStartTag(std::string &out, const GumboElement &e)
{
    out += '<';
    appendTagName(out, e);
    for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto *a = static_cast<const GumboAttribute *>(e.attributes.data[i]);
        out += ' ';
        switch (a->attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XLINK: out += "xlink:"; break;
        case GUMBO_ATTR_NAMESPACE_XML: out += "xml:"; break;
        case GUMBO_ATTR_NAMESPACE_XMLNS:
            if (std::strcmp(a->name, "xmlns") != 0)
                out += "xmlns:";
            break;
        case GUMBO_ATTR_NAMESPACE_NONE: break;
        }
        out += a->name;
        out += "=\"";
        escape(out, a->value, true);
        out += '"';
    }
    out += '>';
}

// Everything of a node but its children and end tag.
void writeOpening(std::string &out, const GumboNode *node)
{
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: writeStartTag(out, node->v.element); break;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        if (isRawTextParent(node->parent))
            out += node->v.text.text;
        else
            escape(out, node->v.text.text, false);
        break;
    case GUMBO_NODE_COMMENT:
        out += "<!--";
        out += node->v.text.text;
        out += "-->";
        break;
    case GUMBO_NODE_DOCUMENT: break;
    }
}

// The tree in document order with a stack of its own, however deep the page is nested.
void serialize(std::string &out, const GumboNode *root)
{
    struct Open {
        const GumboNode *node;
        unsigned next; // the child to write next
    };
    std::vector<Open> open;
    writeOpening(out, root);
    if (hasChildrenWritten(root))
        open.push_back({root, 0});
    while (!open.empty()) {
        Open &top = open.back();
        const GumboVector &children = childrenOf(top.node);
        if (top.next < children.length) {
            const auto *child = static_cast<const GumboNode *>(children.data[top.next++]);
            writeOpening(out, child);
            if (hasChildrenWritten(child))
                open.push_back({child, 0}); // `top` is not used past this point
            continue;
        }
        if (top.node->type != GUMBO_NODE_DOCUMENT) {
            out += "</";
            appendTagName(out, top.node->v.element);
            out += '>';
        }
        open.pop_back();
    }
}

// Gumbo allocates and frees many small pieces while it parses. They come from blocks that are
// reused from page to page by the thread that parses: nothing is freed piece by piece, the whole
// parse goes at once when the next page begins (gumbo's own freeing walks the tree recursively),
// and what one parse may take is counted here.
class Arena
{
public:
    // Forgets every piece; keeps the blocks for the next page, up to a limit.
    void reset()
    {
        trim();
        m_current = 0;
        m_next = m_blocks.empty() ? nullptr : m_blocks.front().data.get();
        m_left = m_blocks.empty() ? 0 : m_blocks.front().size;
        m_taken = m_left;
    }
    // Gives back what a large page took beyond the blocks that are kept.
    void trim()
    {
        if (m_blocks.size() > kKeptBlocks)
            m_blocks.resize(kKeptBlocks);
    }

    // Null once the parse has taken MaxParseBytes.
    void *take(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        if (size > m_left && !nextBlock(size))
            return nullptr;
        void *p = m_next;
        m_next += size;
        m_left -= size;
        return p;
    }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size;
    };

    // Moves on to a block with room for `size` bytes; false past MaxParseBytes.
    [[gnu::noinline]] bool nextBlock(size_t size)
    {
        while (size > m_left) {
            // The next kept block, when it is big enough; else a new one in its place.
            const size_t next = m_next ? m_current + 1 : 0;
            if (next >= m_blocks.size() || m_blocks[next].size < size) {
                const size_t bytes = std::max(size, kBlock);
                if (m_taken + bytes > HtmlSerializer::MaxParseBytes)
                    return false;
                Block block{std::unique_ptr<char[]>(new (std::nothrow) char[bytes]), bytes};
                if (!block.data)
                    return false;
                if (next < m_blocks.size())
                    m_blocks[next] = std::move(block);
                else
                    m_blocks.push_back(std::move(block));
            }
            if (m_taken + m_blocks[next].size > HtmlSerializer::MaxParseBytes)
                return false;
            m_current = next;
            m_next = m_blocks[next].data.get();
            m_left = m_blocks[next].size;
            m_taken += m_left;
        }
        return true;
    }

    static constexpr size_t kBlock = size_t(1) << 20;
    static constexpr size_t kKeptBlocks = 64;
    std::vector<Block> m_blocks;
    size_t m_current = 0;
    char *m_next = nullptr;
    size_t m_left = 0;
    size_t m_taken = 0; // bytes of the blocks this parse has used
};

using Clock = std::chrono::steady_clock;
using HtmlSerializer::Outcome;

// Gumbo's allocator for one parse. Gumbo has no way to be interrupted, but it asks for memory
// all the time, also inside its slow loops (every attribute, every element): here the deadline
// and the stop are looked at, and a parse that has to end is left by a jump back to where it
// began. Only gumbo's C frames lie between, and everything they hold is in the arena, which the
// next page resets.
struct ParseGuard {
    Arena *arena = nullptr;
    const HtmlSerializer::Limits *limits = nullptr;
    unsigned calls = 0;
    Outcome outcome = Outcome::Done;
    std::jmp_buf jump;

    static void *allocate(void *self, size_t size)
    {
        auto *guard = static_cast<ParseGuard *>(self);
        if ((++guard->calls & 63) == 0)
            guard->checkLimits();
        void *p = guard->arena->take(size);
        if (!p)
            guard->leave(Outcome::TooLarge);
        return p;
    }
    static void release(void *, void *) { }

    [[gnu::noinline]] void checkLimits()
    {
        if (Clock::now() >= limits->deadline)
            leave(Outcome::TimedOut);
        if (limits->stopped && limits->stopped())
            leave(Outcome::Stopped);
    }

    [[noreturn]] void leave(Outcome why)
    {
        outcome = why;
        std::longjmp(jump, 1);
    }
};

// Null when the guard left the parse.
GumboOutput *parseGuarded(ParseGuard &guard, const GumboOptions &options, std::string_view utf8)
{
    if (setjmp(guard.jump) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, utf8.data(), utf8.size());
}

} // namespace

namespace HtmlSerializer {

Outcome outerHtmlUtf8(std::string_view utf8, std::string &out, const Limits &limits)
{
    out.clear();
    if (utf8.size() > MaxPageBytes)
        return Outcome::TooLarge;
    // Each thread keeps its arena for the next page, and Qt deletes it when the thread ends. Not a
    // thread_local object: with MinGW's run-time on Windows the storage of one was seen freed before
    // its destructor ran at the end of a survey's worker thread, which then corrupted the heap.
    static QThreadStorage<Arena *> arenas;
    if (!arenas.hasLocalData())
        arenas.setLocalData(new Arena);
    Arena &arena = *arenas.localData();
    arena.reset();
    ParseGuard guard;
    guard.arena = &arena;
    guard.limits = &limits;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // the parse errors are of no use here
    options.allocator = &ParseGuard::allocate;
    options.deallocator = &ParseGuard::release;
    options.userdata = &guard;
    // The tree is never freed with gumbo_destroy_output: the arena holds all of it.
    const GumboOutput *output = parseGuarded(guard, options, utf8);
    if (!output) {
        arena.trim();
        return guard.outcome;
    }
    out.reserve(utf8.size() + utf8.size() / 8);
    if (output->root)
        serialize(out, output->root);
    arena.trim();
    if (Clock::now() >= limits.deadline) {
        out.clear();
        return Outcome::TimedOut;
    }
    return Outcome::Done;
}

QString outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done: return {};
    case Outcome::TooLarge: return QStringLiteral("the page is too large to read");
    case Outcome::TimedOut: return QStringLiteral("the page took longer than its time limit to read");
    case Outcome::Stopped: return QStringLiteral("stopped while the page was read");
    }
    return {};
}

QString outerHtmlUtf8(const QByteArray &utf8)
{
    std::string out;
    outerHtmlUtf8(std::string_view(utf8.constData(), size_t(utf8.size())), out);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

QString outerHtml(const QString &page) { return outerHtmlUtf8(page.toUtf8()); }

} // namespace HtmlSerializer
