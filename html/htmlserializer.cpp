#include "htmlserializer.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <memory>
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

std::string tagName(const GumboElement &e)
{
    if (e.tag != GUMBO_TAG_UNKNOWN) {
        if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
            GumboStringPiece piece = {gumbo_normalized_tagname(e.tag), std::strlen(gumbo_normalized_tagname(e.tag))};
            if (const char *adjusted = gumbo_normalize_svg_tagname(&piece))
                return adjusted;
        }
        return gumbo_normalized_tagname(e.tag);
    }
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string name(piece.data ? piece.data : "", piece.length);
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
        if (const char *adjusted = gumbo_normalize_svg_tagname(&piece))
            return adjusted;
        return name;
    }
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

void escape(std::string &out, const char *text, bool attribute)
{
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (c == '&') {
            out += "&amp;";
        } else if (c == '\xC2' && p[1] == '\xA0') { // U+00A0 in UTF-8
            out += "&nbsp;";
            ++p;
        } else if (attribute && c == '"') {
            out += "&quot;";
        } else if (!attribute && c == '<') {
            out += "&lt;";
        } else if (!attribute && c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
}

void serialize(std::string &out, const GumboNode *node);

void serializeChildren(std::string &out, const GumboVector &children)
{
    for (unsigned i = 0; i < children.length; ++i)
        serialize(out, static_cast<const GumboNode *>(children.data[i]));
}

void serializeElement(std::string &out, const GumboNode *node)
{
    const GumboElement &e = node->v.element;
    const std::string name = tagName(e);
    out += '<';
    out += name;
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
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML && isVoid(e.tag))
        return;
    serializeChildren(out, e.children);
    out += "</";
    out += name;
    out += '>';
}

void serialize(std::string &out, const GumboNode *node)
{
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: serializeElement(out, node); break;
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
    case GUMBO_NODE_DOCUMENT: serializeChildren(out, node->v.document.children); break;
    }
}

// Gumbo allocates and frees many small pieces while it parses. For pages of ordinary size they
// come from blocks that are reused from page to page by the thread that parses (nothing is freed
// piece by piece, and the blocks' memory stays mapped), which takes most of the parse's
// allocation cost away.
class Arena
{
public:
    static void *allocate(void *self, size_t size) { return static_cast<Arena *>(self)->take(size); }
    static void release(void *, void *) { }

    // Forgets every piece; keeps the blocks for the next page, up to a limit.
    void reset()
    {
        if (m_blocks.size() > kKeptBlocks)
            m_blocks.resize(kKeptBlocks);
        m_current = 0;
        m_next = m_blocks.empty() ? nullptr : m_blocks.front().data.get();
        m_left = m_blocks.empty() ? 0 : m_blocks.front().size;
    }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size;
    };

    void *take(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        while (size > m_left) {
            // The next kept block, when it is big enough; else a new one in its place.
            const size_t next = m_next ? m_current + 1 : 0;
            if (next >= m_blocks.size() || m_blocks[next].size < size) {
                const size_t bytes = std::max(size, kBlock);
                Block block{std::unique_ptr<char[]>(new char[bytes]), bytes};
                if (next < m_blocks.size())
                    m_blocks[next] = std::move(block);
                else
                    m_blocks.push_back(std::move(block));
            }
            m_current = next;
            m_next = m_blocks[next].data.get();
            m_left = m_blocks[next].size;
        }
        void *p = m_next;
        m_next += size;
        m_left -= size;
        return p;
    }

    static constexpr size_t kBlock = size_t(1) << 20;
    static constexpr size_t kKeptBlocks = 64;
    std::vector<Block> m_blocks;
    size_t m_current = 0;
    char *m_next = nullptr;
    size_t m_left = 0;
};

// Larger pages are parsed with the ordinary allocator, so their memory goes back as they parse.
constexpr qsizetype kArenaPageLimit = 4 * 1024 * 1024;

} // namespace

namespace HtmlSerializer {

std::string outerHtmlByGumbo(std::string_view utf8)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // the parse errors are of no use here
    thread_local Arena arena;
    const bool useArena = utf8.size() <= size_t(kArenaPageLimit);
    if (useArena) {
        arena.reset();
        options.allocator = &Arena::allocate;
        options.deallocator = &Arena::release;
        options.userdata = &arena;
    }
    GumboOutput *output = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    if (output->root)
        serialize(out, output->root);
    if (!useArena)
        gumbo_destroy_output(&options, output); // the arena's blocks go with it otherwise
    return out;
}

void outerHtmlUtf8(std::string_view utf8, std::string &out) { out = outerHtmlByGumbo(utf8); }

QString outerHtmlUtf8(const QByteArray &utf8)
{
    std::string out;
    outerHtmlUtf8(std::string_view(utf8.constData(), size_t(utf8.size())), out);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

QString outerHtml(const QString &page) { return outerHtmlUtf8(page.toUtf8()); }

} // namespace HtmlSerializer
