#pragma once

#include <cstdint>
#include <string_view>

// The HTML elements the quick serialisation treats in a way of their own, and the groups the
// tree construction rules sort them into. Every other name is Tag::Other.
namespace HtmlTags {

enum class Tag : uint8_t {
    Other,
    A,
    Address,
    Applet,
    Area,
    Article,
    Aside,
    B,
    Base,
    Basefont,
    Bgsound,
    Big,
    Blockquote,
    Body,
    Br,
    Button,
    Caption,
    Center,
    Code,
    Col,
    Colgroup,
    Dd,
    Details,
    Dir,
    Div,
    Dl,
    Dt,
    Em,
    Embed,
    Fieldset,
    Figcaption,
    Figure,
    Font,
    Footer,
    Form,
    Frame,
    Frameset,
    H1,
    H2,
    H3,
    H4,
    H5,
    H6,
    Head,
    Header,
    Hgroup,
    Hr,
    Html,
    I,
    Iframe,
    Image,
    Img,
    Input,
    Isindex,
    Keygen,
    Li,
    Link,
    Listing,
    Main,
    Marquee,
    Math,
    Menu,
    Menuitem,
    Meta,
    Nav,
    Nobr,
    Noembed,
    Noframes,
    Noscript,
    Object,
    Ol,
    Optgroup,
    Option,
    P,
    Param,
    Plaintext,
    Pre,
    Rb,
    Rp,
    Rt,
    Rtc,
    S,
    Script,
    Section,
    Select,
    Small,
    Source,
    Strike,
    Strong,
    Style,
    Summary,
    Svg,
    Table,
    Tbody,
    Td,
    Template,
    Textarea,
    Tfoot,
    Th,
    Thead,
    Title,
    Tr,
    Track,
    Tt,
    U,
    Ul,
    Wbr,
    Xmp,
    Count
};

// The tag of a lower-case element name.
Tag tagOf(std::string_view name);

template <typename... Tags>
bool isOneOf(Tag t, Tags... tags)
{
    return ((t == tags) || ...);
}

bool isHeading(Tag t);
// Elements written without an end tag.
bool isVoid(Tag t);
// Elements whose text is written as it is.
bool isRawTextParent(Tag t);
// The parser's "special" elements.
bool isSpecial(Tag t);
bool isFormatting(Tag t);
// Start tags that close an open p first and are inserted as they are.
bool isBlockStart(Tag t);
// End tags that close their element and whatever is open inside it.
bool isBlockEnd(Tag t);
bool hasImpliedEnd(Tag t);
bool isTableSection(Tag t);

} // namespace HtmlTags
