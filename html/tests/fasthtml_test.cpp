// The quick serialisation: pages written the way shops write them are taken without gumbo's tree
// and give exactly gumbo's text; pages the parser would rearrange are left to gumbo.
#include "html/fasthtml.h"
#include "html/htmlserializer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// A page and the label that each expectation streams into its failure message, so a failing page
// is named in the output.
struct Case {
    const char *name;
    std::string page;
};

// Every page here must be taken by the quick path, which FastHtml::serialize reports by returning
// true, and what it writes must equal gumbo's serialisation byte for byte.
TEST(FastHtml, ShopPagesAreTakenQuicklyWithTheParsersText)
{
    // The pages call for the parser's quiet repairs, which the quick path has to make itself:
    // implied html, head, body and tbody, end tags implied by the next element, references with
    // and without semicolons, raw text that hides markup, and the empty page.
    const Case cases[] = {
        {"the bookstore's search page with a hit",
         "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>검색</title>"
         "<script>var a = \"<b>\" && 1;</script></head><body><ul id=\"yesSchList\"><li><div class=\"itemUnit\">"
         "<span class=\"goods_cnt\">1</span><a href=\"/Product/Goods/1\" class=\"lnk_img\"><img src=\"/img/1.jpg\" "
         "alt=\"표지\"></a><div class=\"info_row\"><a class=\"gd_name\" href=\"/Product/Goods/1\">책</a></div></div>"
         "</li></ul></body></html>"},
        {"the search page without a result",
         "<!DOCTYPE html><html><head><title>검색</title></head><body><div id=\"schMid_wrap\"><p class=\"noData\">"
         "<em>\"x\"</em>에 대한 검색결과가 없습니다.</p></div></body></html>"},
        {"a detail page: its table rows get the tbody the parser implies",
         "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>상세</title><style>p > span { color: red }"
         "</style></head><body><div id=\"yDetailTopWrap\"><p class=\"gd_saleState\">판매중</p></div>"
         "<table class=\"tb_nor\"><tr><th scope=\"row\">정가</th><td><span class=\"nor_price\"><em>6,000</em>원"
         "</span></td></tr><tr><th class=\"cell_1col\">ISBN13</th><td>9791100000001</td></tr></table></body></html>"},
        {"old markup: capitals, single quotes and no quotes, no doctype",
         "<HTML><HEAD><TITLE>상세</TITLE></HEAD><BODY><P CLASS='gd_saleState'><SPAN>품절</SPAN></P><TABLE><TR>"
         "<TH SCOPE=row>정가</TH><TD><SPAN CLASS=nor_price><EM>12,000</EM>원</SPAN></TD></TR></TABLE></BODY></HTML>"},
        {"carriage returns, white space between the parts, comments before and after the page",
         "<!-- top -->\r\n<!DOCTYPE html>\r\n<html lang=\"ko\">\r\n<head>\r\n<meta charset=utf-8>\r\n</head>\r\n"
         "<body>\r\n<p>a\rb</p>\r\n</body>\r\n</html>\r\n<!-- generated -->\n"},
        {"paragraphs, list items and definitions left open, closed by what follows",
         "<body><p>one<p>two<ul><li>a<li>b<p>c</ul><dl><dt>t<dd>d<dt>u</dl><h2>x<h3>y</h3>"},
        {"character references in text and attribute values",
         "<p title=\"a&amp;b &quot;q&quot; &nbsp;\" data-u=\"list.asp?x=1&y=2&copy=3\">&lt;tag&gt; &copy 2024 "
         "&#39;&#x27; &amp &unknown; R&D&nbsp;</p>"},
        {"raw text: script and style with markup in strings, title and textarea with references",
         "<html><head><title>a &amp; <b></title><script>if (a < b && c) document.write('</div>');</script>"
         "<style>a > b { content: \"</p>\" }</style></head><body><textarea>\nline &lt;1&gt;</textarea>"
         "<script><!-- old hiding --></script></body></html>"},
        {"void elements, self-closing slashes and repeated attributes",
         "<div id=a id=b class=\"c\"><br/><img src=x.jpg alt><input type=text value='v'/><hr><span/>t</div>"},
        {"formatting closed in order, reopened after a block closes it",
         "<p><b>bold <i>both</i></b> <a href=\"/x\">link</a></p><p><b>x</p>y"},
        {"a nested table in a cell, sections and column groups",
         "<table><colgroup><col width=10><col></colgroup><thead><tr><th>h</th></tr></thead><tbody><tr><td>"
         "<table><tr><td>inner</td></tr></table></td><td>b</td></tr></tbody></table>"},
        {"a form with inputs and options", "<form action=/s><input name=q><option>a<option>b</form>"},
        {"search forms with selects, option groups and stray tags inside",
         "<form><select name=t><option value=1 selected>전체<optgroup label=g><option>도서<b>x</b></optgroup>"
         "</select><select><option>a<input name=q></form>"},
        {"a select in a table cell, closed by the next cell", "<table><tr><td><select><option>a<td>b</table>"},
        {"stray end tags are ignored", "<div></span>x</p></div></li>y"},
        {"elements the parser has no name for", "<my-widget><foo>x</foo></my-widget>"},
        {"an empty page", ""},
        {"text only", "plain text"},
    };
    // EXPECT rather than ASSERT keeps the loop going, so one run reports every page that differs.
    for (const auto &c : cases) {
        std::string quick;
        // quick starts empty for each page, so nothing from an earlier case reaches the
        // comparison.
        EXPECT_TRUE(FastHtml::serialize(c.page, quick)) << c.name;
        // gumbo's own text is the reference: the quick path counts as right only if it gives
        // exactly that.
        EXPECT_EQ(quick, HtmlSerializer::outerHtmlByGumbo(c.page)) << c.name;
    }
}

// Each page needs a repair the quick path does not make, or holds input that the input stream
// reports or replaces, such as invalid UTF-8, a NUL or a C1 control; serialize must return false
// for each.
TEST(FastHtml, PagesTheParserRearrangesAreLeftToIt)
{
    // The NUL case states its length, 10, because a string built from the bare literal would stop
    // at the NUL.
    const Case cases[] = {
        {"misnested formatting elements", "<b><p>x</b>y</p>"},
        {"text moved out of a table", "<table>text<tr><td>x</td></tr></table>"},
        {"an element moved out of a table", "<table><div>x</div></table>"},
        {"foreign content", "<p><svg viewBox=\"0 0 1 1\"><path d=\"M0\"/></svg></p>"},
        {"a second link inside a link", "<a href=1>a<a href=2>b</a>"},
        {"text right before the end of its form", "<form>x</form>"},
        {"a comment after the body", "<body>x</body><!-- c --></html>"},
        {"a template", "<template><p>x</p></template>"},
        {"a bogus comment", "<p>a<?xml x?>b</p>"},
        {"invalid UTF-8", "<p>\xC3\x28</p>"},
        {"a NUL character", std::string("<p>a\0b</p>", 10)},
        {"a C1 control character", "<p>a\xC2\x85</p>"},
        {"a tag cut by the end of the page", "<p>a<span class="},
        {"attributes merged into html", "<html><body><html lang=ko>"},
        {"a table after an open p under an old doctype",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p><table></table>"},
    };
    // The deep page is built at run time and added after the array: 600 unclosed div elements,
    // each holding an x, which the quick path must also refuse.
    std::string deep;
    for (int i = 0; i < 600; ++i)
        deep += "<div>x";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"nesting deeper than any page written by hand", deep});
    for (const auto &c : all) {
        std::string quick;
        // After a refusal only the return value is checked; whatever quick then holds is not
        // looked at.
        EXPECT_FALSE(FastHtml::serialize(c.page, quick)) << c.name;
        // The page still gets the parser's text.
        std::string text;
        // outerHtmlUtf8 is the general entry point; comparing its text with gumbo's shows that a
        // refused page still comes out the same, whichever way it is read.
        HtmlSerializer::outerHtmlUtf8(c.page, text);
        EXPECT_EQ(text, HtmlSerializer::outerHtmlByGumbo(c.page)) << c.name;
    }
}

} // namespace
