// The page text the markers are matched against: the HTML5 serialisation of the parsed page.
#include "html/htmlserializer.h"

#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

// Wraps body markup in the html, head and body elements the parser adds around a fragment, giving
// the expected text for inputs with nothing in the head.
QString page(const QString &body)
{
    return QStringLiteral("<html><head></head><body>") + body + QStringLiteral("</body></html>");
}

// Each case pairs raw input with the exact text outerHtml must return; both are turned into
// std::string, so the texts are compared byte for byte.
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
    // The input is decoded from UTF-8 first, since outerHtml takes a QString and the Korean text
    // must reach it as characters.
    for (const auto &c : cases)
        EXPECT_EQ(HtmlSerializer::outerHtml(QString::fromUtf8(c.input)).toStdString(), c.expected.toStdString())
            << c.name;
}

// Input with nothing usable still gives the page skeleton: an attribute cut off by the end of
// input drops its whole tag, and angle brackets that open no tag become escaped text.
TEST(HtmlSerializer, EmptyAndBrokenInputGiveAPage)
{
    EXPECT_EQ(HtmlSerializer::outerHtml(QString()), page(QString()));
    EXPECT_EQ(HtmlSerializer::outerHtml(QStringLiteral("<p class=\"x")), page(QString()));
    EXPECT_EQ(HtmlSerializer::outerHtml(QStringLiteral("<<<>>>")), page(QStringLiteral("&lt;&lt;&lt;&gt;&gt;&gt;")));
}

// Runs `work` on a thread with the stack a Windows thread gets by default.
template<typename Work>
void onSmallStack(Work work)
{
    // QThread::create wraps the callable in a thread that runs it once; wait() blocks until it
    // returns, so the references the callable captured stay valid for its whole run.
    std::unique_ptr<QThread> thread(QThread::create(work));
    // The stack size must be set before start(); 1024 * 1024 bytes is 1 MiB.
    thread->setStackSize(1024 * 1024);
    thread->start();
    thread->wait();
}

// Builds unit repeated times times, reserving the exact size first; e.g. ("<q>", 3) gives
// "<q><q><q>".
std::string repeated(std::string_view unit, int times)
{
    std::string text;
    text.reserve(unit.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// With 1 MiB of stack and a million levels, each level has about one byte, so the parse and the
// serialisation must both get through the tree without a stack frame per element.
TEST(HtmlSerializer, PagesNestedAMillionLevelsDeepAreReadOnASmallStack)
{
    // Elements the parser nests without end, closed by their end tags or by the page's end.
    const int depth = 1000000;
    const struct {
        const char *name;
        std::string open;
        std::string close;
    } cases[] = {
        {"quotes closed", "<q>", "</q>"},
        {"spans left open", "<span>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For the quotes the page is <body>, a million <q>, x and a million </q>; for the spans
        // the close text is empty, so the end of the page closes them all.
        const std::string page = "<body>" + repeated(c.open, depth) + "x" + repeated(c.close, depth);
        HtmlSerializer::Outcome outcome = HtmlSerializer::Outcome::Done;
        std::string text;
        onSmallStack([&] {
            HtmlSerializer::Limits limits;
            // A deadline this long leaves the stack, not the clock, as the thing under test.
            limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            outcome = HtmlSerializer::outerHtmlUtf8(page, text, limits);
        });
        ASSERT_EQ(outcome, HtmlSerializer::Outcome::Done);
        // c.open.substr(0, 4) is all of "<q>", which has only three characters, and "<spa" for the
        // spans, so the first nested element must follow the body's start tag directly.
        EXPECT_TRUE(text.starts_with("<html><head></head><body>" + c.open.substr(0, 4)));
        EXPECT_TRUE(text.ends_with("</body></html>"));
        EXPECT_NE(text.find('x'), std::string::npos);
    }
}

// Both pages are slow to parse; a 300 millisecond deadline must end each with TimedOut and leave
// the output empty.
TEST(HtmlSerializer, APageThatCannotBeReadInTimeIsGivenUp)
{
    const struct {
        const char *name;
        std::string page;
    } cases[] = {
        {"one tag with 300,000 attributes", [] {
             std::string tag = "<p";
             for (int i = 0; i < 300000; ++i)
                 tag += " a" + std::to_string(i);
             return tag + ">x";
         }()},
        {"200,000 nested divisions", repeated("<div>", 200000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // text starts out holding other content, so the check below shows that a parse that times
        // out empties it.
        std::string text = "earlier page";
        HtmlSerializer::Limits limits;
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        EXPECT_EQ(HtmlSerializer::outerHtmlUtf8(c.page, text, limits), HtmlSerializer::Outcome::TimedOut);
        EXPECT_TRUE(text.empty());

        // A stop gives the parse up just the same, and the next page is read as ever.
        std::atomic<bool> stop = false;
        // With the deadline at its maximum only the stop can end the parse; limits.stopped reads
        // the atomic, which the other thread sets after 100 ms.
        limits.deadline = std::chrono::steady_clock::time_point::max();
        limits.stopped = [&stop] { return stop.load(); };
        std::unique_ptr<QThread> stopper(QThread::create([&stop] {
            QThread::msleep(100);
            stop = true;
        }));
        stopper->start();
        EXPECT_EQ(HtmlSerializer::outerHtmlUtf8(c.page, text, limits), HtmlSerializer::Outcome::Stopped);
        stopper->wait();
        // A call with default limits straight after shows that a stopped parse leaves nothing
        // behind that changes how the next page is read.
        EXPECT_EQ(HtmlSerializer::outerHtmlUtf8("<p>next", text), HtmlSerializer::Outcome::Done);
        EXPECT_EQ(text, page("<p>next</p>").toStdString());
    }
}

// MaxPageBytes + 1 bytes is refused, while exactly MaxPageBytes is read, so the limit includes its
// own value. A page of MaxPageBytes / 4 br tags, four bytes each, is within the byte limit yet
// refused for the size of its tree, and text is then empty.
TEST(HtmlSerializer, PagesAndParsesOverTheSizeLimitsAreRefused)
{
    std::string text;
    EXPECT_EQ(HtmlSerializer::outerHtmlUtf8(std::string(HtmlSerializer::MaxPageBytes + 1, 'x'), text),
              HtmlSerializer::Outcome::TooLarge);
    // Within the page limit, but a tree of millions of elements.
    const std::string elements = repeated("<br>", int(HtmlSerializer::MaxPageBytes / 4));
    EXPECT_EQ(HtmlSerializer::outerHtmlUtf8(elements, text), HtmlSerializer::Outcome::TooLarge);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(HtmlSerializer::outerHtmlUtf8(std::string(HtmlSerializer::MaxPageBytes, 'x'), text),
              HtmlSerializer::Outcome::Done);
}

} // namespace
