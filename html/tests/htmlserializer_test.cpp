// The page text the markers are matched against: the HTML5 serialisation of the parsed page.
#include "html/htmlserializer.h"

#include <gtest/gtest.h>
#include "qtprinters.h"

namespace {

QString page(const QString &body)
{
    return QStringLiteral("<html><head></head><body>") + body + QStringLiteral("</body></html>");
}

TEST(HtmlSerializer, WritesTheHtml5SerialisationOfTrickyPages)
{
    const struct {
        const char *name;
        const char *input;
        QString expected;
    } cases[] = {
        {"attributes in single, double and no quotes, tags in capitals",
         "<P CLASS='a' id=b data-x=\"1&quot;2\" hidden>x</P>",
         page(QStringLiteral("<p class=\"a\" id=\"b\" data-x=\"1&quot;2\" hidden=\"\">x</p>"))},
        {"the bookstore's hit marker written the old way", "<SPAN CLASS='goods_cnt'>1</SPAN>",
         page(QStringLiteral("<span class=\"goods_cnt\">1</span>"))},
        {"entities in text: &, <, > and no-break spaces escaped, the rest as characters",
         "<p>a &amp; b &lt; c &gt; d&nbsp;e &copy; \"q\" 'r'</p>",
         page(QStringLiteral("<p>a &amp; b &lt; c &gt; d&nbsp;e © \"q\" 'r'</p>"))},
        {"entities in attribute values: &, no-break space and double quotes escaped, < and > not",
         "<a title='x<y>&amp;&nbsp;\"z\"'>t</a>",
         page(QStringLiteral("<a title=\"x<y>&amp;&nbsp;&quot;z&quot;\">t</a>"))},
        {"void elements have no end tag, a self-closing slash is dropped",
         "<p>a<br>b<BR/><img src=x.png><input type=text></p><hr>",
         page(QStringLiteral("<p>a<br>b<br><img src=\"x.png\"><input type=\"text\"></p><hr>"))},
        {"script and style text is written as it is",
         "<head><script>if (a < b && c > \"d\") {}</script><style>p > a { content: '&amp;' "
         "}</style></head><body></body>",
         QStringLiteral("<html><head><script>if (a < b && c > \"d\") {}</script><style>p > a { content: '&amp;' "
                        "}</style></head><body></body></html>")},
        {"a table the parser repairs: tbody and end tags added", "<table><tr><th scope=row>정가<td>1<td>2</table>",
         page(
             QStringLiteral("<table><tbody><tr><th scope=\"row\">정가</th><td>1</td><td>2</td></tr></tbody></table>"))},
        {"text inside a table moves in front of it", "<table>x<tr><td>1</td></tr></table>",
         page(QStringLiteral("x<table><tbody><tr><td>1</td></tr></tbody></table>"))},
        {"comments in the page stay, the doctype and a comment before the root are not part of it",
         "<!DOCTYPE html><!-- c --><p>1</p><!--d-->", page(QStringLiteral("<p>1</p><!--d-->"))},
        {"unknown elements keep their name in small letters", "<MyTag Foo=1>t</MyTag>",
         page(QStringLiteral("<mytag foo=\"1\">t</mytag>"))},
        {"misnested inline markup is repaired", "<b><i>a</b>c</i>", page(QStringLiteral("<b><i>a</i></b><i>c</i>"))},
        {"svg keeps its own letter case", "<svg viewBox='0 0 1 1'><foreignObject></foreignObject></svg>",
         page(QStringLiteral("<svg viewBox=\"0 0 1 1\"><foreignObject></foreignObject></svg>"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlSerializer::outerHtml(QString::fromUtf8(c.input)).toStdString(), c.expected.toStdString())
            << c.name;
}

TEST(HtmlSerializer, EmptyAndBrokenInputGiveAPage)
{
    EXPECT_EQ(HtmlSerializer::outerHtml(QString()), page(QString()));
    EXPECT_EQ(HtmlSerializer::outerHtml(QStringLiteral("<p class=\"x")), page(QString()));
    EXPECT_EQ(HtmlSerializer::outerHtml(QStringLiteral("<<<>>>")), page(QStringLiteral("&lt;&lt;&lt;&gt;&gt;&gt;")));
}

} // namespace
