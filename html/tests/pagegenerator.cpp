/*
 * Builds random HTML pages as lists of tokens from a splitmix64 stream seeded in the constructor,
 * so a seed gives the same page as long as the order of draws stays the same. page() walks the
 * page from top to bottom: doctype, html, head, body and what follows. Each builder appends its
 * tokens to m_tokens through add, choosing among the tables above with pick, chance and below. The
 * trouble and odd percentages are drawn afresh at each call, so a troubled generator mixes plain
 * and repaired parts within one page. room() compares the token count with m_limit, which is set
 * per page.
 */
#include "pagegenerator.h"

#include <utility>

namespace {

using namespace std::string_view_literals;

// Plain text tokens: shop words, prices, an ISBN and quotes. None holds a < or an &, so on its own
// none starts markup or a reference.
const std::string_view kWords[] = {"책",     "정가",  "판매중",     "품절",      "원",   "12,000", "9788936433598",
                                   "ISBN13", "Tom",   "Jerry",      "price",     "관련", "도서",   "안내",
                                   "x",      "a b",   "검색결과가", "없습니다.", "(2)",  "1/2",    "q=1",
                                   "C++",    "\"q\"", "'r'"};

// Well-formed references, named, decimal and hexadecimal, that text() and headItem() add after
// words.
const std::string_view kEntities[] = {"&amp;",  "&lt;",     "&gt;",     "&nbsp;", "&quot;", "&copy;",  "&#65;",
                                      "&#x41;", "&#xAC00;", "&middot;", "&apos;", "&#160;", "&raquo;", "&hellip;"};

// References the tokenizer repairs or reads in a way of its own.
const std::string_view kOddEntities[] = {"&copy",
                                         "&amp",
                                         "&nbsp",
                                         "&notit;",
                                         "&noti",
                                         "&ampx",
                                         "&AMP;",
                                         "&LT",
                                         "&Aacute",
                                         "&aacute",
                                         "&bogus;",
                                         "& ",
                                         "&&",
                                         "&#0;",
                                         "&#x80;",
                                         "&#x9F;",
                                         "&#128;",
                                         "&#xD800;",
                                         "&#xDFFF;",
                                         "&#1114112;",
                                         "&#x110000;",
                                         "&#;",
                                         "&#x;",
                                         "&#65",
                                         "&#x41",
                                         "&#xFFFE;",
                                         "&#x0D;",
                                         "&#13;",
                                         "&#x1F600;",
                                         "&NotEqualTilde;",
                                         "&ThickSpace;",
                                         "&#0000065;",
                                         "&#x000000041;",
                                         "&#99999999999;",
                                         "&#x7F;",
                                         "&#x1;",
                                         "&#9;",
                                         "&#xC;",
                                         "&lang;",
                                         "&#X41;",
                                         "&Amp;",
                                         "&amp;amp;",
                                         "&ltx",
                                         "&gt=",
                                         "&",
                                         "&#",
                                         "&#x"};

// Ordinary white space; kOddSpaces next to it holds the carriage returns, form feeds and mixed
// line ends that the input stream rewrites, CR and CR LF both becoming LF.
const std::string_view kSpaces[] = {" ", "\n", "  ", "\n  ", "\t"};
const std::string_view kOddSpaces[] = {"\r\n", "\r", "\f", "\r\r\n", "\n\r", " \r\n\t", "\r\n\r\n"};

// Bytes and characters the input stream replaces or passes on unchanged.
const std::string_view kOddText[] = {"<",
                                     "< b",
                                     "a<b",
                                     ">",
                                     "a>b",
                                     "\0"sv,
                                     "\xff",
                                     "\xc3",
                                     "\xc3(",
                                     "\xed\xa0\x80",
                                     "\xc0\x80",
                                     "\xf4\x90\x80\x80",
                                     "\xc2\x80",
                                     "\xc2\x9f",
                                     "\x01",
                                     "\x7f",
                                     "\x0b",
                                     "\xef\xbf\xbe",
                                     "\xef\xbb\xbf",
                                     "</>",
                                     "<3",
                                     "<!",
                                     "<?x y?>",
                                     "</ x>",
                                     "<![CDATA[c<d]]>",
                                     "<!x>",
                                     "=",
                                     "\"",
                                     "'",
                                     "`",
                                     "\xe2\x80\xa8",
                                     "\xf0\x9f\x98\x80",
                                     "]]>",
                                     "-->",
                                     "<//p>",
                                     "</3>"};

// Names for attributes(); a name repeated on one tag comes from its reuse of the previous name,
// not from this list.
const std::string_view kAttributeNames[] = {"class",   "id",     "href", "src",     "alt",   "title",
                                            "style",   "data-x", "type", "name",    "value", "scope",
                                            "colspan", "lang",   "rel",  "onclick", "width"};

// Values for attributes, including the empty string, which cannot be written unquoted and which
// attributes() catches with its plain check.
const std::string_view kValues[] = {
    "goods_cnt", "/Product/Goods/123", "a b",       "",    "x.jpg", "표지", "1", "itemUnit",
    "gd_name",   "Tom &amp; Jerry",    "nor_price", "row", "ko"};
// Values with references, quotes, angle brackets, line ends and an invalid byte, used only on an
// odd draw.
const std::string_view kOddValues[] = {"a&copy=1&b", "a&lt;b", "&nbsp;", "\"q\"", "it's", "a>b",
                                       "a<b",        "&amp",   "&copy",  "&#0;",  "x\ny", "x\r\ny",
                                       "&#x80;",     "\xff",   "a=b",    "`",     "a/"};

// Inline names; all but span and sub are formatting elements that the tree builder tracks for
// reconstruction and for the adoption agency.
const std::string_view kFormatting[] = {"a", "b",     "i", "em",   "strong", "span", "font",   "nobr",
                                        "u", "small", "s", "code", "big",    "tt",   "strike", "sub"};
// Void elements and the legacy ones handled like them; image is among them because the tree
// builder turns it into img.
const std::string_view kVoid[] = {"img",    "br",    "input", "hr",     "wbr",      "area",    "embed",
                                  "source", "param", "track", "keygen", "basefont", "bgsound", "image"};
// Block containers, with mytag, my-el and o:p as names the parser has no entry for and keeps as
// ordinary elements.
const std::string_view kBlocks[] = {"div",     "section",    "article", "nav",      "header", "footer",  "aside",
                                    "address", "blockquote", "center",  "fieldset", "figure", "details", "summary",
                                    "dir",     "hgroup",     "mytag",   "my-el",    "o:p"};
// Elements the tree builder handles in ways of their own (ruby, main, menu, applet ...).
const std::string_view kOddBlocks[] = {"main", "menu", "menuitem",   "applet", "marquee", "object", "ruby",
                                       "rt",   "rp",   "figcaption", "search", "dialog",  "xmp",    "frameset"};

// Comments the tokenizer reads as written, including an empty one and one that holds markup.
const std::string_view kComments[] = {"<!-- c -->", "<!---->",           "<!-- 광고 -->",
                                      "<!--a-b-->", "<!-- <p>x</p> -->", "<!--\n-->"};
// Comments that end early, close with --!>, nest or hold a NUL; the sv suffix keeps the NUL inside
// the view, where a bare literal would end at it.
const std::string_view kOddComments[] = {"<!-->",      "<!--->",         "<!-- a -- b -->", "<!--x--!>",
                                         "<?php x ?>", "<!x>",           "</ x>",           "<!--x---->",
                                         "<!---x-->",  "<!--<!-- x -->", "<!--x-!>y-->",    "<!--x\0y-->"sv};

// Script text whose < and quoted end tags stay text, since a script only ends at a real </script>.
const std::string_view kScripts[] = {"var a = 1;", "if (a < b && c > \"d\") {}", "var s = '<b>' + x;",
                                     "document.write('</scr' + 'ipt>');", "a = b /* </p> */;"};
// Script text that drives the tokenizer's escaped and double-escaped states through <!-- and
// <script>, plus near-miss end tags and a NUL.
const std::string_view kOddScripts[] = {"<!-- x -->",
                                        "<!-- <script> x </script> -->",
                                        "<!--<script>a</script>b",
                                        "</scriptx>",
                                        "</ script>",
                                        "<script>",
                                        "x</scrip",
                                        "<!--",
                                        "<!-- -->",
                                        "<!--<script>",
                                        "\0"sv,
                                        "\r\n",
                                        "&amp;",
                                        "<!--<script></script>-->"};
// Style text with > and a quoted < that stays text up to </style>.
const std::string_view kStyles[] = {"p > span { color: red }", "a { content: '&amp;' }", ".x:before{content:\"<\"}"};
// Style text with near-miss end tags, a NUL and a reference that stays literal in raw text.
const std::string_view kOddStyles[] = {"</styl", "<!-- -->", "</ style>", "</stylex>", "<style>", "\0"sv, "&lt;"};

// The end of a raw text element as a page may write it; the tokenizer accepts each.
const std::string_view kRawEnds[] = {"</%s>", "</%s>", "</%S>", "</%s >", "</%s\n>", "</%s/>", "</%s x=1>"};

// The first entry is the standard doctype, which doctype() writes 85 percent of the time on a
// plain draw. Several legacy public identifiers put the parser in quirks or limited-quirks mode.
// The last four lack a name, are cut short, run together or name something other than html.
const std::string_view kDoctypes[] = {
    "<!DOCTYPE html>",
    "<!doctype html>",
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">",
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
    "<!DOCTYPE html SYSTEM \"about:legacy-compat\">",
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">",
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
    "<!DOCTYPE>",
    "<!DOCTYPE html",
    "<!DOCTYPEhtml>",
    "<!DOCTYPE svg>"};

// Expands a kRawEnds pattern: %s becomes the tag as given and %S the tag in capitals, so "</%S >"
// with "style" gives "</STYLE >"; a % before any other character is kept.
std::string replaced(std::string_view pattern, std::string_view tag)
{
    std::string out;
    for (char c : pattern) {
        // The % was already copied on the previous pass, so it is popped before the tag goes in.
        if (c == 's' && !out.empty() && out.back() == '%') {
            out.pop_back();
            out += tag;
        } else if (c == 'S' && !out.empty() && out.back() == '%') {
            out.pop_back();
            for (char t : tag)
                out += (t >= 'a' && t <= 'z') ? char(t - 'a' + 'A') : t;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// The seed is spread by the splitmix64 increment, plus one, so neighbouring seeds start from
// states far apart; trouble and odd are the percentages later handed to chance.
PageGenerator::PageGenerator(std::uint64_t seed, int trouble, int odd)
    : m_state(seed * 0x9E3779B97F4A7C15ull + 1), m_trouble(trouble), m_odd(odd)
{ }

std::uint64_t PageGenerator::next()
{
    // splitmix64: small, and the same everywhere.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    // The state moves by a fixed odd constant with wrapping, so it runs through all 2^64 values
    // before repeating; these xor-shift-multiply steps turn each state into the returned value.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Maps a draw into 0 to n - 1; n of zero gives 0 instead of dividing by zero, and draws nothing
// from the stream.
std::size_t PageGenerator::below(std::size_t n) { return n ? std::size_t(next() % n) : 0; }

// below(100) lies in 0 to 99, so chance(0) is never true, chance(100) always, and chance(30) for
// 30 of the 100 values.
bool PageGenerator::chance(int percent) { return int(below(100)) < percent; }

bool PageGenerator::trouble() { return chance(m_trouble); }

// With m_odd zero this is just trouble(). Otherwise trouble() is drawn only when the odd chance
// fails, so m_odd 10 and m_trouble 20 give 10 + 0.9 × 20 = 28 percent.
bool PageGenerator::odd() { return m_odd ? chance(m_odd) || trouble() : trouble(); }

// m_limit is only checked here, before a piece starts, so a piece that begins with room may run
// past it.
bool PageGenerator::room() const { return m_tokens.size() < m_limit; }

void PageGenerator::add(std::string_view token) { m_tokens.emplace_back(token); }

// On an odd draw each small letter goes to capitals with even chance, e.g. "meta" as "mEtA".
// Otherwise the whole name goes to capitals 3 percent of the time, or 10 when m_trouble is set.
// Other characters are left alone.
std::string PageGenerator::name(std::string_view tag)
{
    std::string out(tag);
    if (odd()) {
        for (char &c : out)
            if (c >= 'a' && c <= 'z' && chance(50))
                c = char(c - 'a' + 'A');
    } else if (chance(m_trouble ? 10 : 3)) {
        for (char &c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    }
    return out;
}

// Writes zero to three attributes, each after a separator; on odd draws a name may repeat the one
// before it, giving a duplicate the parser drops, and may be recased by name().
std::string PageGenerator::attributes()
{
    std::string out;
    const std::size_t count = below(4);
    std::string previous;
    for (std::size_t i = 0; i < count; ++i) {
        // previous keeps the name before recasing, so a repeat may differ from its first use only
        // in letter case.
        std::string attribute = (odd() && !previous.empty()) ? previous : std::string(pick(kAttributeNames));
        previous = attribute;
        if (odd())
            attribute = name(attribute);
        out += odd() ? pick(kOddSpaces) : " ";
        out += attribute;
        // The odd draw comes first, so a valueless attribute appears only on odd draws, 30 percent
        // of those.
        if (odd() && chance(30))
            continue; // valueless
        const std::string value(odd() ? pick(kOddValues) : pick(kValues));
        // On an odd draw the equals sign may have spaces around it, which the tokenizer skips.
        const std::string_view equals = (odd() && chance(20)) ? " = " : "=";
        out += equals;
        // An unquoted value is only well formed when it is not empty and holds none of these
        // characters, the set the HTML syntax forbids in unquoted values.
        const bool plain = !value.empty() && value.find_first_of(" \t\n\r\f\"'=<>`") == std::string::npos;
        switch (odd() ? below(3) : 0) {
        // A value holding the quote in use is swapped for "q", so a quoted value never ends early.
        case 0: out += '"' + (value.find('"') == std::string::npos ? value : std::string("q")) + '"'; break;
        case 1: out += '\'' + (value.find('\'') == std::string::npos ? value : std::string("q")) + '\''; break;
        // Unquoted: a value that cannot stand unquoted is still written raw 30 percent of the
        // time, else replaced by "u".
        default: out += (plain || chance(30)) ? value : std::string("u"); break;
        }
    }
    return out;
}

// Attributes come when asked or on a 20 percent draw. The slash, written "/" or " /", comes when
// asked or on an odd 15 percent draw; the parser ignores it on non-void HTML elements.
void PageGenerator::startTag(std::string_view tag, bool withAttributes, bool selfClosing)
{
    std::string token = "<" + name(tag);
    if (withAttributes || chance(20))
        token += attributes();
    if (selfClosing || (odd() && chance(15)))
        token += chance(50) ? "/" : " /";
    token += '>';
    add(std::move(token));
}

// On an odd draw the end tag gets a trailing space or an attribute, both of which the tokenizer
// drops.
void PageGenerator::endTag(std::string_view tag)
{
    std::string token = "</" + name(tag);
    if (odd() && chance(10))
        token += chance(50) ? " " : " x=\"1\"";
    add(token + '>');
}

// Whatever a page has between two tags: mostly nothing, else white space or a comment.
void PageGenerator::gap()
{
    // Each part is its own draw, so a gap may hold white space, a comment, both or nothing.
    if (chance(m_trouble ? 35 : 15))
        space();
    if (chance(m_trouble ? 10 : 3))
        comment();
}

void PageGenerator::space() { add(odd() ? pick(kOddSpaces) : pick(kSpaces)); }

void PageGenerator::comment() { add(odd() ? pick(kOddComments) : pick(kComments)); }

// Separators go only between words, so count words get count - 1 of them and none trails; each
// word and its separator make one token.
void PageGenerator::words(int count)
{
    for (int i = 0; i < count; ++i) {
        std::string word(pick(kWords));
        if (i + 1 < count)
            word += odd() ? pick(kOddSpaces) : " ";
        add(std::move(word));
    }
}

// One to three words, a well-formed reference 25 percent of the time, then one odd token on an odd
// draw.
void PageGenerator::text()
{
    words(1 + int(below(3)));
    if (chance(25))
        add(pick(kEntities));
    if (odd())
        troubleText();
}

// Odd text is one of three kinds: an odd reference, an odd character or piece of markup, or odd
// white space.
void PageGenerator::troubleText()
{
    switch (below(3)) {
    case 0: add(pick(kOddEntities)); break;
    case 1: add(pick(kOddText)); break;
    default: add(pick(kOddSpaces)); break;
    }
}

// trouble() is drawn twice, once for leaving the doctype out and once for its form, so a troubled
// page may still get the plain doctype; it is left out 40 percent of the time after a trouble
// draw, else 10.
void PageGenerator::doctype()
{
    if (chance(trouble() ? 40 : 10))
        return;
    // name() only raises small letters, so "<!DOCTYPE html>" can become "<!DOCTYPE HtMl>", with
    // public identifiers recased the same way.
    if (trouble())
        add(name(pick(kDoctypes)));
    else
        add(chance(85) ? kDoctypes[0] : pick(kDoctypes));
}

void PageGenerator::head()
{
    // A troubled draw leaves out the head tags, which the parser then implies.
    const bool tags = !trouble();
    if (tags)
        startTag("head", chance(5));
    gap();
    // Up to five items, stopping early once the token limit is reached.
    const std::size_t items = below(6);
    for (std::size_t i = 0; i < items && room(); ++i) {
        headItem();
        gap();
    }
    // The end tag needs the start tag and a second draw that misses trouble, so a written head may
    // be left unclosed.
    if (tags && !trouble())
        endTag("head");
}

void PageGenerator::headItem()
{
    // Plain draws reach only the first six items; a troubled one adds noscript, base, template,
    // text and odd text.
    switch (below(trouble() ? 11 : 6)) {
    case 0: add(std::string("<") + name("meta") + " charset=\"utf-8\">"); break;
    case 1:
        add(std::string("<") + name("meta") +
            (chance(50) ? " name=\"viewport\" content=\"width=device-width\">"
                        : " http-equiv=\"Content-Type\" content=\"text/html\">"));
        break;
    case 2:
        add(std::string("<") + name("link") + " rel=\"stylesheet\" href=\"/css/a.css\"" + (chance(20) ? "/>" : ">"));
        break;
    case 3:
        startTag("title");
        words(1 + int(below(2)));
        if (chance(30))
            add(pick(kEntities));
        if (odd())
            add(chance(50) ? "<b>x</b>" : pick(kOddEntities));
        endTag("title");
        break;
    case 4: rawText("style"); break;
    case 5: rawText("script"); break;
    case 6: {
        startTag("noscript");
        switch (below(4)) {
        case 0: add("<link rel=\"x\" href=\"y\">"); break;
        case 1: add("<style>a{}</style>"); break;
        case 2: add("<p>no script</p>"); break; // leaves the noscript and the head
        default: text(); break;
        }
        endTag("noscript");
        break;
    }
    case 7: add(std::string("<") + name("base") + " href=\"/\">"); break;
    case 8: templateElement(0); break;
    case 9: text(); break; // text in the head starts the body
    default: add(pick(kOddText)); break;
    }
}

// A script, style or their kind: text up to the element's own end tag, written as it is.
void PageGenerator::rawText(std::string_view tag)
{
    const bool script = tag == "script";
    startTag(tag, script && chance(30));
    // Zero to two pieces, plus one on an odd draw, so an odd draw here gives at least one piece.
    const std::size_t pieces = below(3) + (odd() ? 1 : 0);
    for (std::size_t i = 0; i < pieces; ++i) {
        // Other raw text elements from flow(), such as iframe or xmp, get odd text or odd script
        // text on odd draws.
        if (odd()) {
            if (script)
                add(pick(kOddScripts));
            else if (tag == "style")
                add(pick(kOddStyles));
            else
                add(chance(50) ? pick(kOddText) : pick(kOddScripts));
        } else if (script) {
            add(pick(kScripts));
        } else if (tag == "style") {
            add(pick(kStyles));
        } else {
            // Text that looks like markup or holds a bare < and a reference; inside a raw text
            // element it stays as written.
            add(chance(50) ? "<p>not a tag</p>" : "a &amp; b < c");
        }
    }
    if (trouble() && chance(5))
        return; // never ended: the rest of the page is its text
    // Odd draws pick a spelling from kRawEnds; for plaintext, which nothing ends, the end tag
    // becomes part of its text as well.
    add(replaced(odd() ? pick(kRawEnds) : "</%s>", tag));
}

void PageGenerator::body()
{
    // As in head(), a troubled draw leaves out the body tags for the parser to imply.
    const bool tags = !trouble();
    if (tags)
        startTag("body", chance(30));
    gap();
    // Each pass through flow(0) adds at least one token while there is room, so this loop ends
    // once the count reaches m_limit.
    while (room()) {
        flow(0);
        gap();
    }
    // The end tag needs the start tag and another draw that misses trouble.
    if (tags && !trouble())
        endTag("body");
}

// What comes after the body: white space, comments and, on troubled pages, anything.
void PageGenerator::afterBody()
{
    gap();
    if (trouble()) {
        // Content after the body: the parser puts text, p and meta back into the body, and merges
        // a late body or html tag's attributes into the element already open.
        switch (below(5)) {
        case 0: text(); break;
        case 1:
            startTag("p");
            text();
            break;
        case 2: add("<meta name=\"late\">"); break;
        case 3: startTag("body", true); break; // attributes merged into the open body
        default: startTag("html", true); break;
        }
    }
    gap();
}

void PageGenerator::flow(int depth)
{
    // Past depth 6 or the token limit, a branch ends in text half the time and otherwise adds
    // nothing.
    if (depth > 6 || !room()) {
        if (chance(50))
            text();
        return;
    }
    if (trouble()) {
        // Eleven of the sixteen values pick a troubled construct; the other five fall through to
        // the plain choice below.
        switch (below(16)) {
        case 0: misnested(depth); return;
        case 1: strayEndTag(); return;
        case 2: foreign(); return;
        case 3: templateElement(depth); return;
        case 4:
            // plaintext comes 10 percent of the time, and once open it takes the rest of the page
            // as text.
            rawText(chance(90) ? pick({"iframe", "noembed", "xmp", "noframes", "script", "style"}) : "plaintext");
            return;
        case 5: select(); return;
        case 6: form(depth); return;
        case 7: troubleText(); return;
        case 8: headItem(); return;
        case 9: {
            // Noah's ark: no more than three of the same formatting element are remembered.
            const std::string_view tag = pick(kFormatting);
            // Four start tags of one name, the second with attributes; the p and its text that
            // follow make the parser reopen the remembered ones inside it.
            for (int i = 0; i < 4; ++i)
                startTag(tag, i == 1);
            text();
            startTag("p");
            text();
            return;
        }
        case 10: {
            // Short pieces that each set off one repair of the tree builder, from nested buttons
            // and forms to late html and body tags and foreign content.
            const std::string_view repaired = pick({"<button>x<button>y",
                                                    "<a href=\"1\">x<a href=\"2\">y</a>",
                                                    "<nobr>a<nobr>b",
                                                    "<p>a<table><tr><td>b</table>",
                                                    "<h1>a<h2>b</h2>",
                                                    "<li>a",
                                                    "<dd>a<dt>b",
                                                    "<option>a<option>b",
                                                    "<frameset><frame></frameset>",
                                                    "<body class=\"late\">",
                                                    "<html lang=\"ko\">",
                                                    "<!DOCTYPE html>",
                                                    "</body>x",
                                                    "</html>y",
                                                    "<form><form>",
                                                    "<caption>c",
                                                    "<td>cell",
                                                    "<tr>",
                                                    "<col>",
                                                    "<textarea>t</textarea>x",
                                                    "<select><option>a</select>",
                                                    "<input type=\"hidden\">",
                                                    "<isindex>",
                                                    "<math><mi>x</math>",
                                                    "<svg><p>y</svg>"});
            add(repaired);
            return;
        }
        default: break;
        }
    }
    // Text, blocks and inlines each take two of the fourteen values, the rest one each.
    switch (below(14)) {
    case 0:
    case 1: text(); break;
    case 2: paragraph(depth); break;
    case 3:
    case 4: {
        // Seventy percent div; otherwise a troubled draw picks a block with handling of its own, a
        // plain one an ordinary block.
        const std::string_view tag = chance(70) ? "div" : trouble() ? pick(kOddBlocks) : pick(kBlocks);
        startTag(tag, chance(60));
        gap();
        // Zero to three children, each one level deeper, so the depth check above bounds how deep
        // blocks nest.
        const std::size_t children = below(4);
        for (std::size_t i = 0; i < children; ++i) {
            flow(depth + 1);
            gap();
        }
        endTag(tag);
        break;
    }
    case 5: heading(depth); break;
    case 6: list(depth); break;
    case 7: chance(70) ? table(depth) : definitionList(depth); break;
    case 8:
    case 9: inlines(depth); break;
    case 10: voidElement(); break;
    case 11: chance(60) ? preformatted() : form(depth); break;
    case 12: comment(); break;
    // Only value 13 lands here: a select on a trouble or 3 percent draw, else a script or style in
    // the body.
    default: trouble() || chance(3) ? select() : rawText(chance(50) ? "script" : "style"); break;
    }
}

void PageGenerator::paragraph(int depth)
{
    startTag("p", chance(40));
    inlines(depth + 1);
    if (chance(30))
        text();
    // The end tag is left out 20 percent of the time, 50 when trouble is drawn.
    if (!chance(trouble() ? 50 : 20))
        endTag("p"); // else closed by what follows, or at the end of the page
}

void PageGenerator::heading(int depth)
{
    static const char *const headings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
    const std::string_view tag = pick(headings);
    startTag(tag, chance(30));
    inlines(depth + 1);
    if (trouble())
        endTag(pick(headings)); // any heading end tag closes the open heading
    else
        endTag(tag);
}

void PageGenerator::inlines(int depth)
{
    // One to three items; text comes on two values of five and on most default ones, so inline
    // runs are mostly text.
    const std::size_t count = 1 + below(3);
    for (std::size_t i = 0; i < count && room(); ++i) {
        switch (below(5)) {
        case 0:
        case 1: text(); break;
        case 2: formatting(depth); break;
        case 3: voidElement(); break;
        default:
            if (chance(20))
                comment();
            else
                text();
            break;
        }
    }
}

void PageGenerator::formatting(int depth)
{
    const std::string_view tag = pick(kFormatting);
    startTag(tag, chance(50));
    // Nesting stops at depth 6: formatting(5) may go one deeper, but formatting(6) only writes
    // text.
    if (depth < 6 && chance(40))
        formatting(depth + 1);
    else
        text();
    if (chance(20))
        voidElement();
    if (trouble() && chance(30))
        return; // left open, reopened in later blocks
    endTag(tag);
}

// Formatting closed out of order, or across a block: the adoption agency repairs it.
void PageGenerator::misnested(int depth)
{
    const std::string_view outer = pick(kFormatting);
    // The inner element is a block 30 percent of the time, so the outer end tag either crosses a
    // block or closes formatting out of order.
    const std::string_view inner = chance(30) ? pick({"div", "p", "table", "ul", "address"}) : pick(kFormatting);
    startTag(outer, chance(30));
    text();
    startTag(inner);
    if (depth < 5 && chance(30))
        flow(depth + 2);
    else
        text();
    endTag(outer);
    text();
    endTag(inner);
}

void PageGenerator::voidElement()
{
    // Plain draws use the five common void elements, troubled ones the whole list with the legacy
    // names.
    const std::string_view tag = trouble() ? pick(kVoid) : pick({"img", "br", "input", "hr", "wbr"});
    // Every void element but br gets attributes; the slash comes 10 percent of the time, 40 when
    // trouble is drawn.
    startTag(tag, tag != "br", chance(trouble() ? 40 : 10));
    if (trouble() && chance(20))
        endTag(tag); // </br> is a <br>, the others are ignored
}

// pre, textarea and listing drop one line end right after the start tag.
void PageGenerator::preformatted()
{
    const std::string_view tag = pick({"pre", "textarea", "listing", "pre"});
    startTag(tag, chance(30));
    // Odd draws put other line ends, or references for them, in the spot where that one line end
    // is dropped.
    if (chance(60))
        add(odd() ? pick({"\r\n", "\r", "\n\n", "\r\n\r\n", "\r\r", " \n", "&#10;", "&#xA;", "&NewLine;", "&#13;",
                          "\n&#10;", "&#32;\n"})
                  : "\n");
    words(1 + int(below(2)));
    if (chance(50))
        add(chance(50) ? "\n  indented" : pick(kEntities));
    // textarea content is text with references, so <p> stays text and "</textare>" does not end
    // it; formatting(5) allows at most one nested formatting element before its text.
    if (tag == "textarea" && chance(30))
        add(chance(50) ? "<p>not a tag</p>" : "</textare>");
    else if (chance(30))
        formatting(5);
    endTag(tag);
}

void PageGenerator::list(int depth)
{
    const std::string_view tag = chance(70) ? "ul" : "ol";
    startTag(tag, chance(50));
    gap();
    const std::size_t items = 1 + below(4);
    for (std::size_t i = 0; i < items && room(); ++i) {
        // On a troubled draw the li start tag is left out 20 percent of the time, so the content
        // sits in the list directly.
        if (!(trouble() && chance(20)))
            startTag("li", chance(30));
        if (chance(25))
            flow(depth + 1);
        else
            inlines(depth + 1);
        // The li end tag comes 70 percent of the time, or 40 when trouble is drawn; an open li is
        // closed by the next li or the list's end.
        if (chance(trouble() ? 40 : 70))
            endTag("li");
        gap();
    }
    endTag(tag);
}

void PageGenerator::definitionList(int depth)
{
    startTag("dl");
    const std::size_t items = 1 + below(3);
    for (std::size_t i = 0; i < items; ++i) {
        // dt and dd are chosen evenly; each closes an open one of either kind, so their left-out
        // end tags are repaired.
        const std::string_view tag = chance(50) ? "dt" : "dd";
        startTag(tag);
        inlines(depth + 1);
        if (chance(60))
            endTag(tag);
        gap();
    }
    // The dl stays open on a troubled draw.
    if (!trouble())
        endTag("dl");
}

void PageGenerator::table(int depth)
{
    startTag("table", chance(70));
    gap();
    if (trouble())
        add(chance(50) ? std::string(pick(kWords)) : std::string("<b>in table</b>")); // moved in front of it
    // A caption 4 percent of the time, or 15 when m_trouble is set at all; this reads the setting,
    // not a trouble() draw.
    if (chance(m_trouble ? 15 : 4)) {
        startTag("caption");
        inlines(depth + 1);
        endTag("caption");
    }
    // Fifteen percent of tables get two col elements, inside a written colgroup 60 percent of the
    // time, else in the colgroup the parser implies.
    if (chance(15)) {
        const bool group = chance(60);
        if (group)
            startTag("colgroup");
        add("<col span=\"2\">");
        add("<col>");
        if (group && chance(70))
            endTag("colgroup");
    }
    const bool head = chance(20);
    if (head) {
        startTag("thead");
        tableRow(depth);
        if (chance(70))
            endTag("thead");
    }
    // A tbody start tag comes 80 percent of the time after a thead, else 30; rows without one get
    // the tbody the parser implies.
    const bool body = chance(head ? 80 : 30);
    if (body)
        startTag("tbody");
    const std::size_t rows = 1 + below(4);
    for (std::size_t i = 0; i < rows && room(); ++i) {
        tableRow(depth);
        gap();
    }
    if (body && chance(70))
        endTag("tbody");
    if (chance(10)) {
        startTag("tfoot");
        tableRow(depth);
        endTag("tfoot");
    }
    if (trouble() && chance(30))
        return; // left open
    endTag("table");
}

void PageGenerator::tableRow(int depth)
{
    const bool rowTag = !(trouble() && chance(30)); // td without tr
    if (rowTag)
        startTag("tr", chance(20));
    const std::size_t cells = 1 + below(4);
    for (std::size_t i = 0; i < cells && room(); ++i) {
        // On troubled draws a cell may follow stray content: the table keeps hidden inputs,
        // scripts, styles, templates and forms its own way, moves the rest out in front of it or
        // ignores stray end tags.
        if (trouble())
            add(pick({"x", " ", "<input type=\"text\">", "<input type=\"hidden\">", "<form>", "<div>d</div>", "</tr>",
                      "</td>", "<script>s</script>", "<style>t</style>", "<template>u</template>", "<p>"}));
        const std::string_view cell = chance(25) ? "th" : "td";
        startTag(cell, chance(40));
        // Nested tables only below depth 4 and two levels deeper each time, so from depth 0 this
        // path nests tables at 0, 2 and 4 and then stops.
        if (depth < 4 && chance(10))
            table(depth + 2); // a table in a cell
        else if (chance(30))
            flow(depth + 2);
        else
            inlines(depth + 2);
        // A cell's end tag comes 60 percent of the time; an open cell is closed by the next cell
        // or the end of its row.
        if (chance(60))
            endTag(cell);
    }
    // The tr end tag needs the start tag and a 60 percent draw.
    if (rowTag && chance(60))
        endTag("tr");
}

void PageGenerator::form(int depth)
{
    startTag("form", true);
    add("<input name=\"q\" value=\"\">");
    // A select 5 percent of the time, or 40 when m_trouble is set.
    if (chance(m_trouble ? 40 : 5))
        select();
    if (chance(40)) {
        startTag("button", true);
        inlines(depth + 1);
        endTag("button");
    }
    // Troubled forms add a nested or doubled form tag, a form end inside a p, nested buttons or a
    // form inside a table, each handled by rules of its own.
    if (trouble())
        add(pick({"<form>", "</form></form>", "<p>a</form>b", "<button>a<button>b", "<table><form><tr><td>x</table>"}));
    endTag("form");
}

void PageGenerator::select()
{
    // One to four options, each opening an optgroup 20 percent of the time; troubled draws add
    // tags the select drops, ends or lets stand.
    startTag("select", true);
    const std::size_t options = 1 + below(4);
    for (std::size_t i = 0; i < options; ++i) {
        if (chance(20))
            startTag("optgroup", true);
        startTag("option", chance(50));
        words(1);
        if (chance(50))
            endTag("option");
        if (trouble())
            add(pick({"<div>x</div>", "<select>", "<input>", "<textarea>t</textarea>", "</optgroup>", "x", "<b>b</b>",
                      "<keygen>", "<script>s</script>", "<option>", "</select>"}));
    }
    endTag("select");
}

void PageGenerator::foreign()
{
    // Fixed pieces of SVG and MathML: attributes and elements whose case the parser fixes, HTML
    // elements that break out of foreign content, CDATA, integration points and an svg left open.
    add(pick({"<svg width=\"10\" viewBox=\"0 0 1 1\"><path d=\"M0 0\"/><circle r=1></circle></svg>",
              "<svg><foreignObject><p>x</p></foreignObject><clipPath id=\"c\"/></svg>",
              "<svg><![CDATA[a<b]]><title>t</title><desc><b>d</b></desc></svg>", "<svg><p>out</p></svg>",
              "<svg><font color=\"red\">out</font></svg>", "<svg><font>in</font></svg>",
              "<svg><script>a<b</script><style>x</style></svg>",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
              "<use xlink:href=\"#a\" xml:lang=\"ko\"/><lineargradient/><feBlend/></svg>",
              "<math><mi>x<b>y</b></mi><mtext><p>z</mtext></math>",
              "<math definitionurl=\"u\"><annotation-xml encoding=\"text/html\"><div>h</div></annotation-xml></math>",
              "<math><mglyph/><malignmark/><mi><mglyph/></mi></math>", "<math><ms>s</ms><mn>1</mn><mo>+</mo></math>",
              "<SVG VIEWBOX=\"0 0 1 1\"><FOREIGNOBJECT>f</FOREIGNOBJECT></SVG>", "<svg><tr><td>x</svg>",
              "<svg><g>unclosed"}));
}

void PageGenerator::templateElement(int depth)
{
    // The content is table rows, an open p, a nested template, col elements or inlines; a troubled
    // draw leaves the template open.
    startTag("template");
    switch (below(5)) {
    case 0: add("<tr><td>x</td></tr>"); break;
    case 1: add("<p>a"); break;
    case 2: add("<template>in</template>"); break;
    case 3: add("<col><col>"); break;
    default: inlines(depth + 1); break;
    }
    if (!trouble())
        endTag("template");
}

void PageGenerator::strayEndTag()
{
    // End tags of elements that may not be open here; the parser ignores most of them, reads </br>
    // as <br>, and </p> with no open p as an empty p.
    endTag(pick({"p", "br", "div", "span",     "body",   "html", "head",    "td",  "table", "li",  "form", "a",
                 "b", "h3", "x",   "template", "select", "tr",   "caption", "svg", "dd",    "pre", "nobr", "button"}));
}

// A page that stops in the middle: after any token, or in one.
void PageGenerator::truncate()
{
    // An empty page stays empty.
    if (m_tokens.empty())
        return;
    // Keeps one to all tokens: with 10 tokens, below(10) gives 0 to 9, so 1 to 10 stay.
    m_tokens.resize(1 + below(m_tokens.size()));
    if (chance(50)) {
        std::string &last = m_tokens.back();
        // Half the time the last token is cut to a length from 0 to all of it, which can split a
        // tag, a reference or a UTF-8 sequence; otherwise an unfinished fragment is appended.
        last.resize(below(last.size() + 1));
    } else {
        add(pick({"<", "<!--", "<div class=\"x", "&am", "<!DOCTYPE", "</", "<a href='", "<p ", "&#x4"}));
    }
}

std::vector<std::string> PageGenerator::page()
{
    // clear() also makes m_tokens usable again after the previous page moved it out.
    m_tokens.clear();
    // The limit is 20 to 179 tokens when m_trouble is set, 20 to 339 otherwise.
    m_limit = 20 + below(m_trouble ? 160 : 320);
    if (trouble() && chance(10))
        add("\xef\xbb\xbf"); // a byte order mark
    if (trouble())
        gap();
    doctype();
    gap();
    // The html tag is left out on a troubled draw and on 10 percent of plain ones; its end tag
    // needs one more draw that misses trouble.
    const bool htmlTag = !trouble() && chance(90);
    if (htmlTag)
        startTag("html", chance(30));
    gap();
    head();
    gap();
    body();
    afterBody();
    if (htmlTag && !trouble())
        endTag("html");
    gap();
    // A second afterBody() on a troubled draw puts content after the html end tag as well.
    if (trouble())
        afterBody();
    if (trouble() && chance(30))
        truncate();
    // The tokens are moved out, not copied; the next page() clears the moved-from vector before
    // use.
    return std::move(m_tokens);
}
