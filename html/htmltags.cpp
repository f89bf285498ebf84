/*
 * Maps lower-case element names to the Tag enum and sorts tags into the groups that tokenizing and
 * tree building test against. tagOf looks a name up in one table built on first use. Every group
 * test compares the tag against a fixed list, through isOneOf's fold of == or through a switch, so
 * none of them looks at the name again. A name missing from the table comes back as Tag::Other,
 * which is in none of the groups, so it is handled as an ordinary element.
 */
#include "htmltags.h"

#include <unordered_map>

namespace HtmlTags {

namespace {

// A function-local static, so the table is built once, on the first call; the language runs that
// initialisation only once even when several threads arrive first together. The keys are views of
// string literals, which live for the whole program, so no key ever dangles.
const std::unordered_map<std::string_view, Tag> &tagTable()
{
    static const std::unordered_map<std::string_view, Tag> table = {
        {"a", Tag::A},
        {"address", Tag::Address},
        {"applet", Tag::Applet},
        {"area", Tag::Area},
        {"article", Tag::Article},
        {"aside", Tag::Aside},
        {"b", Tag::B},
        {"base", Tag::Base},
        {"basefont", Tag::Basefont},
        {"bgsound", Tag::Bgsound},
        {"big", Tag::Big},
        {"blockquote", Tag::Blockquote},
        {"body", Tag::Body},
        {"br", Tag::Br},
        {"button", Tag::Button},
        {"caption", Tag::Caption},
        {"center", Tag::Center},
        {"code", Tag::Code},
        {"col", Tag::Col},
        {"colgroup", Tag::Colgroup},
        {"dd", Tag::Dd},
        {"details", Tag::Details},
        {"dir", Tag::Dir},
        {"div", Tag::Div},
        {"dl", Tag::Dl},
        {"dt", Tag::Dt},
        {"em", Tag::Em},
        {"embed", Tag::Embed},
        {"fieldset", Tag::Fieldset},
        {"figcaption", Tag::Figcaption},
        {"figure", Tag::Figure},
        {"font", Tag::Font},
        {"footer", Tag::Footer},
        {"form", Tag::Form},
        {"frame", Tag::Frame},
        {"frameset", Tag::Frameset},
        {"h1", Tag::H1},
        {"h2", Tag::H2},
        {"h3", Tag::H3},
        {"h4", Tag::H4},
        {"h5", Tag::H5},
        {"h6", Tag::H6},
        {"head", Tag::Head},
        {"header", Tag::Header},
        {"hgroup", Tag::Hgroup},
        {"hr", Tag::Hr},
        {"html", Tag::Html},
        {"i", Tag::I},
        {"iframe", Tag::Iframe},
        {"image", Tag::Image},
        {"img", Tag::Img},
        {"input", Tag::Input},
        {"isindex", Tag::Isindex},
        {"keygen", Tag::Keygen},
        {"li", Tag::Li},
        {"link", Tag::Link},
        {"listing", Tag::Listing},
        {"main", Tag::Main},
        {"marquee", Tag::Marquee},
        {"math", Tag::Math},
        {"menu", Tag::Menu},
        {"menuitem", Tag::Menuitem},
        {"meta", Tag::Meta},
        {"nav", Tag::Nav},
        {"nobr", Tag::Nobr},
        {"noembed", Tag::Noembed},
        {"noframes", Tag::Noframes},
        {"noscript", Tag::Noscript},
        {"object", Tag::Object},
        {"ol", Tag::Ol},
        {"optgroup", Tag::Optgroup},
        {"option", Tag::Option},
        {"p", Tag::P},
        {"param", Tag::Param},
        {"plaintext", Tag::Plaintext},
        {"pre", Tag::Pre},
        {"rb", Tag::Rb},
        {"rp", Tag::Rp},
        {"rt", Tag::Rt},
        {"rtc", Tag::Rtc},
        {"s", Tag::S},
        {"script", Tag::Script},
        {"section", Tag::Section},
        {"select", Tag::Select},
        {"small", Tag::Small},
        {"source", Tag::Source},
        {"strike", Tag::Strike},
        {"strong", Tag::Strong},
        {"style", Tag::Style},
        {"summary", Tag::Summary},
        {"svg", Tag::Svg},
        {"table", Tag::Table},
        {"tbody", Tag::Tbody},
        {"td", Tag::Td},
        {"template", Tag::Template},
        {"textarea", Tag::Textarea},
        {"tfoot", Tag::Tfoot},
        {"th", Tag::Th},
        {"thead", Tag::Thead},
        {"title", Tag::Title},
        {"tr", Tag::Tr},
        {"track", Tag::Track},
        {"tt", Tag::Tt},
        {"u", Tag::U},
        {"ul", Tag::Ul},
        {"wbr", Tag::Wbr},
        {"xmp", Tag::Xmp},
    };
    return table;
}

} // namespace

// The lookup is exact and case-sensitive: "DIV" gives Tag::Other, which is why readTag lowers a
// name with appendLower before asking. For example tagOf("h3") is Tag::H3 and tagOf("my-widget")
// is Tag::Other.
Tag tagOf(std::string_view name)
{
    const auto &table = tagTable();
    const auto it = table.find(name);
    return it == table.end() ? Tag::Other : it->second;
}

// Only the six levels h1 to h6; hgroup and header are not headings here.
bool isHeading(Tag t) { return isOneOf(t, Tag::H1, Tag::H2, Tag::H3, Tag::H4, Tag::H5, Tag::H6); }

// Void elements get no end tag when written. Besides the current ones, the list keeps basefont,
// bgsound and keygen, so those are also written without end tags.
bool isVoid(Tag t)
{
    return isOneOf(t, Tag::Area, Tag::Base, Tag::Basefont, Tag::Bgsound, Tag::Br, Tag::Col, Tag::Embed, Tag::Frame,
                   Tag::Hr, Tag::Img, Tag::Input, Tag::Keygen, Tag::Link, Tag::Meta, Tag::Param, Tag::Source,
                   Tag::Track, Tag::Wbr);
}

// The text children of these elements are written without escaping. Noscript and textarea are not
// in the list, so their text is escaped like any other.
bool isRawTextParent(Tag t)
{
    return isOneOf(t, Tag::Style, Tag::Script, Tag::Xmp, Tag::Iframe, Tag::Noembed, Tag::Noframes, Tag::Plaintext);
}

// A switch rather than isOneOf because the list is long. Every tag not listed returns false,
// including Other, the formatting elements, Option, Optgroup, Rb, Rp, Rt, Rtc, Image, Keygen, Math
// and Svg.
bool isSpecial(Tag t)
{
    switch (t) {
    case Tag::Address:
    case Tag::Applet:
    case Tag::Area:
    case Tag::Article:
    case Tag::Aside:
    case Tag::Base:
    case Tag::Basefont:
    case Tag::Bgsound:
    case Tag::Blockquote:
    case Tag::Body:
    case Tag::Br:
    case Tag::Button:
    case Tag::Caption:
    case Tag::Center:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Dd:
    case Tag::Details:
    case Tag::Dir:
    case Tag::Div:
    case Tag::Dl:
    case Tag::Dt:
    case Tag::Embed:
    case Tag::Fieldset:
    case Tag::Figcaption:
    case Tag::Figure:
    case Tag::Footer:
    case Tag::Form:
    case Tag::Frame:
    case Tag::Frameset:
    case Tag::H1:
    case Tag::H2:
    case Tag::H3:
    case Tag::H4:
    case Tag::H5:
    case Tag::H6:
    case Tag::Head:
    case Tag::Header:
    case Tag::Hgroup:
    case Tag::Hr:
    case Tag::Html:
    case Tag::Iframe:
    case Tag::Img:
    case Tag::Input:
    case Tag::Isindex:
    case Tag::Li:
    case Tag::Link:
    case Tag::Listing:
    case Tag::Main:
    case Tag::Marquee:
    case Tag::Menu:
    case Tag::Menuitem:
    case Tag::Meta:
    case Tag::Nav:
    case Tag::Noembed:
    case Tag::Noframes:
    case Tag::Noscript:
    case Tag::Object:
    case Tag::Ol:
    case Tag::P:
    case Tag::Param:
    case Tag::Plaintext:
    case Tag::Pre:
    case Tag::Script:
    case Tag::Section:
    case Tag::Select:
    case Tag::Source:
    case Tag::Style:
    case Tag::Summary:
    case Tag::Table:
    case Tag::Tbody:
    case Tag::Td:
    case Tag::Template:
    case Tag::Textarea:
    case Tag::Tfoot:
    case Tag::Th:
    case Tag::Thead:
    case Tag::Title:
    case Tag::Tr:
    case Tag::Track:
    case Tag::Ul:
    case Tag::Wbr:
    case Tag::Xmp: return true;
    default: return false;
    }
}

// The fourteen formatting elements. None of them is in isSpecial, so the two groups never overlap.
bool isFormatting(Tag t)
{
    return isOneOf(t, Tag::A, Tag::B, Tag::Big, Tag::Code, Tag::Em, Tag::Font, Tag::I, Tag::Nobr, Tag::S, Tag::Small,
                   Tag::Strike, Tag::Strong, Tag::Tt, Tag::U);
}

// Close to isBlockEnd but not the same: P is a block start only, while Button, Listing and Pre are
// block ends only. Main and Menu are in neither list.
bool isBlockStart(Tag t)
{
    return isOneOf(t, Tag::Address, Tag::Article, Tag::Aside, Tag::Blockquote, Tag::Center, Tag::Details, Tag::Dir,
                   Tag::Div, Tag::Dl, Tag::Fieldset, Tag::Figcaption, Tag::Figure, Tag::Footer, Tag::Header,
                   Tag::Hgroup, Tag::Nav, Tag::Ol, Tag::P, Tag::Section, Tag::Summary, Tag::Ul);
}

bool isBlockEnd(Tag t)
{
    return isOneOf(t, Tag::Address, Tag::Article, Tag::Aside, Tag::Blockquote, Tag::Button, Tag::Center, Tag::Details,
                   Tag::Dir, Tag::Div, Tag::Dl, Tag::Fieldset, Tag::Figcaption, Tag::Figure, Tag::Footer, Tag::Header,
                   Tag::Hgroup, Tag::Listing, Tag::Nav, Tag::Ol, Tag::Pre, Tag::Section, Tag::Summary, Tag::Ul);
}

// The six elements whose end tag may be left out and is implied when a later tag closes them.
bool hasImpliedEnd(Tag t) { return isOneOf(t, Tag::Dd, Tag::Dt, Tag::Li, Tag::Optgroup, Tag::Option, Tag::P); }

// Only tbody, tfoot and thead; tr, td and th are not table sections.
bool isTableSection(Tag t) { return isOneOf(t, Tag::Tbody, Tag::Tfoot, Tag::Thead); }

} // namespace HtmlTags
