// The search address of a row, the first hit of a search page and the cells of a detail page.
#include "pricesurvey/core/bookstorepages.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

using namespace BookstorePages;

namespace {

// Every test uses the built-in profile, so these tests pin its keys, markers and texts.
const SiteProfile profile = SiteProfile::builtIn();
// The bookstore host, given without a port; search addresses are built on it, and hit links are
// checked against it.
const QString host = QStringLiteral("www.yes24.com");

// The query of a search address as key/value pairs, in order, values as written.
QList<QPair<QString, QString>> queryPairs(const QString &url)
{
    EXPECT_TRUE(url.startsWith(QStringLiteral("http://www.yes24.com/SearchCorner/Search/List?"))) << url.toStdString();
    QList<QPair<QString, QString>> pairs;
    // Values stay as written, undecoded, so a stray & or = inside a value would show up as an
    // extra or cut pair.
    for (const QString &pair : url.mid(url.indexOf(QLatin1Char('?')) + 1).split(QLatin1Char('&'))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        pairs << qMakePair(pair.left(eq), pair.mid(eq + 1));
    }
    return pairs;
}

QList<QPair<QString, QString>> expectedPairs(const QStringList &values)
{
    // The key order of SiteProfile::builtIn(); `values` must give sixteen values in that order.
    const QStringList keys = {"detail_yn", "query",  "domain", "disp_no", "title",  "theme", "author", "company",
                              "isbn",      "sPrice", "ePrice", "sYear",   "sMonth", "eYear", "eMonth", "scode"};
    QList<QPair<QString, QString>> pairs;
    for (int i = 0; i < keys.size(); ++i)
        pairs << qMakePair(keys[i], values[i]);
    return pairs;
}

TEST(SearchUrl, IsbnShapeSendsTheSixteenKeysWithTheIsbnAlone)
{
    // Title, author and publisher are given but unused: with an ISBN only the keys' ISBN values
    // count, and those leave the title keys empty.
    const QString url = searchUrl(profile, host, QStringLiteral("9788936433598"), QStringLiteral("제목"),
                                  QStringLiteral("저자"), QStringLiteral("출판사"));
    EXPECT_EQ(queryPairs(url),
              expectedPairs({"Y", "9788936433598", "BOOK", "", "", "", "", "", "9788936433598", "", "", "", "1", "",
                             "1", "004"}));
    // The address ends with scode, so nothing follows the sixteenth key.
    EXPECT_TRUE(url.endsWith(QStringLiteral("&sMonth=1&eYear=&eMonth=1&scode=004")));
}

TEST(SearchUrl, WordsShapeEscapesTitleAuthorAndPublisher)
{
    // Characters outside ASCII appear as %u and four hex digits, blanks as %20. The query key
    // joins the three texts with single blanks, so three empty texts give "%20%20".
    const struct {
        const char *title, *author, *publisher;
        QStringList values;
    } cases[] = {
        {"가",
         "나 다",
         "Press",
         {"Y", "%uAC00%20%uB098%20%uB2E4%20Press", "BOOK", "", "%uAC00", "", "%uB098%20%uB2E4", "Press", "", "", "", "",
          "1", "", "1", "004"}},
        {"", "", "", {"Y", "%20%20", "BOOK", "", "", "", "", "", "", "", "", "", "1", "", "1", "004"}},
        // "&", "=", "?", "+" and "#" cannot cut the query apart.
        {"Tom & Jerry",
         "a=b",
         "c?d+e#f",
         {"Y", "Tom%20%26%20Jerry%20a%3Db%20c%3Fd%2Be%23f", "BOOK", "", "Tom%20%26%20Jerry", "", "a%3Db",
          "c%3Fd%2Be%23f", "", "", "", "", "1", "", "1", "004"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(queryPairs(searchUrl(profile, host, QString(), QString::fromUtf8(c.title),
                                       QString::fromUtf8(c.author), QString::fromUtf8(c.publisher))),
                  expectedPairs(c.values))
            << c.title;
}

TEST(SearchUrl, IsbnWithQueryCharactersIsEscapedToo)
{
    // The ISBN is escaped like any other text: & becomes %26 and = becomes %3D, so the query still
    // splits into sixteen pairs.
    const QString url = searchUrl(profile, host, QStringLiteral("89-123&x=1"), {}, {}, {});
    EXPECT_EQ(queryPairs(url).value(1).second, QStringLiteral("89-123%26x%3D1"));
    EXPECT_EQ(queryPairs(url).size(), 16);
}

TEST(SearchPage, NoResultTextHitMarkerOrNeither)
{
    const QUrl pageUrl(QStringLiteral("http://www.yes24.com/SearchCorner/Search/List?query=1"));
    // A page with one hit; %1 is the link as the page writes it.
    const QString hit = QStringLiteral(
        "<li><span class=\"goods_cnt\">1</span>\n<a href=\"%1\" class=\"x\"><img src=\"a.jpg\"></a></li>");
    // The no-result text wins over a hit marker on the same page. Links are resolved against the
    // page address: "../Product/Goods/2" seen from /SearchCorner/Search/List goes up from
    // /SearchCorner/Search/ to /SearchCorner/. "&amp;" becomes "&". A link to another host or
    // scheme, a marker without the link end, or a count other than 1 gives NoResult and no link.
    const struct {
        const char *name;
        QString page;
        SearchResult::Kind kind;
        QString link;
    } cases[] = {
        {"no result, the text after the query's markup",
         QStringLiteral("<p><em>\"x\"</em>에 대한 검색결과가 없습니다.</p>") +
             hit.arg(QStringLiteral("/Product/Goods/1")),
         SearchResult::NoResult,
         {}},
        {"path from the root", hit.arg(QStringLiteral("/Product/Goods/1")), SearchResult::Hit,
         QStringLiteral("http://www.yes24.com/Product/Goods/1")},
        {"relative path", hit.arg(QStringLiteral("../Product/Goods/2")), SearchResult::Hit,
         QStringLiteral("http://www.yes24.com/SearchCorner/Product/Goods/2")},
        {"whole address on the host", hit.arg(QStringLiteral("https://www.yes24.com/Product/Goods/3")),
         SearchResult::Hit, QStringLiteral("https://www.yes24.com/Product/Goods/3")},
        {"serialised ampersand", hit.arg(QStringLiteral("/Goods?a=1&amp;b=2")), SearchResult::Hit,
         QStringLiteral("http://www.yes24.com/Goods?a=1&b=2")},
        {"another host",
         hit.arg(QStringLiteral("http://elsewhere.example/Product/Goods/1")),
         SearchResult::NoResult,
         {}},
        {"another scheme", hit.arg(QStringLiteral("javascript:alert(1)")), SearchResult::NoResult, {}},
        {"neither marker (a changed page)", QStringLiteral("<p>점검 중</p>"), SearchResult::NoResult, {}},
        {"marker without the link end",
         QStringLiteral("<span class=\"goods_cnt\">1</span><a href=\"/x\">"),
         SearchResult::NoResult,
         {}},
        {"second hit only",
         QStringLiteral("<span class=\"goods_cnt\">2</span><a href=\"/x\"><img></a>"),
         SearchResult::NoResult,
         {}},
    };
    for (const auto &c : cases) {
        const SearchResult r = readSearchPage(profile, c.page.toUtf8(), pageUrl, host);
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.detailLink.toStdString(), c.link.toStdString()) << c.name;
    }
}

TEST(SearchPage, HostWithPortMustMatch)
{
    // The port is part of the check: a different port is refused, and so is none where the host
    // names one. Host case and the default port 80 do not matter, while ftp is refused even on the
    // right host.
    EXPECT_TRUE(isBookstoreAddress(QUrl(QStringLiteral("http://127.0.0.1:8080/a")), QStringLiteral("127.0.0.1:8080")));
    EXPECT_FALSE(isBookstoreAddress(QUrl(QStringLiteral("http://127.0.0.1:8081/a")), QStringLiteral("127.0.0.1:8080")));
    EXPECT_FALSE(isBookstoreAddress(QUrl(QStringLiteral("http://127.0.0.1/a")), QStringLiteral("127.0.0.1:8080")));
    EXPECT_TRUE(isBookstoreAddress(QUrl(QStringLiteral("http://WWW.yes24.com:80/a")), host));
    EXPECT_FALSE(isBookstoreAddress(QUrl(QStringLiteral("ftp://www.yes24.com/a")), host));
}

TEST(Slice, TextBetweenMarkerAndEnd)
{
    // The end is sought only after the first marker, so an end before it is skipped; without a
    // marker the slice is empty.
    EXPECT_EQ(slice("a<m>x</e>y</e>", QStringLiteral("<m>"), QStringLiteral("</e>")), QStringLiteral("x"));
    EXPECT_EQ(slice("</e>a<m>x", QStringLiteral("<m>"), QStringLiteral("</e>")), QString());
    EXPECT_EQ(slice("a</e>", QStringLiteral("<m>"), QStringLiteral("</e>")), QString());
    // Korean markers and text, in the page's UTF-8.
    EXPECT_EQ(slice(QStringLiteral("가<th>정가</th>1,000원</span>나").toUtf8(), QStringLiteral("<th>정가</th>"),
                    QStringLiteral("원</span>")),
              QStringLiteral("1,000"));
}

// A detail page holding the three built-in slices; %1 is the sale status, inside a span with
// blanks around it. The expected cells show that markup, blanks and the price's currency text are
// removed from the slices.
const QString kDetail = QStringLiteral(
    "<p class=\"gd_saleState\"> <span>%1</span> </p>"
    "<table><tbody><tr><th scope=\"row\">정가</th><td><span class=\"nor_price\"><em>15,000</em>원</span></td></tr>"
    "<tr><th class=\"cell_1col\">ISBN13</th><td>9788936433598</td></tr></tbody></table>");
const QString kLink = QStringLiteral("http://www.yes24.com/Product/Goods/1");

// The write for `column`, or null when that column is not written.
const CellWrite *find(const RowWrites &writes, int column)
{
    for (const CellWrite &w : writes)
        if (w.column == column)
            return &w;
    return nullptr;
}

TEST(DetailPage, WritesPriceIsbnStatusMarksAndLinkInTheirColours)
{
    // The last argument true asks for the ISBN cell to be written; compare the false case below.
    const RowWrites writes = ParseDetailPage(profile, kDetail.arg(QStringLiteral("판매중")).toUtf8(), kLink, true);
    QList<int> order;
    for (const CellWrite &w : writes)
        order << w.column;
    // One write per column, in this fixed order.
    EXPECT_EQ(order, (QList<int>{ColPrice, ColIsbn, ColStatus, ColView, ColResult, ColLink}));
    // The view column gets no text, only orange bold italic; the link goes to its column in white,
    // and the result "OK" is plain blue.
    const struct {
        int column;
        bool setText;
        QString text;
        QColor colour;
        bool bold, italic;
    } expected[] = {
        {ColPrice, true, QStringLiteral("15,000"), Blue, true, false},
        {ColIsbn, true, QStringLiteral("9788936433598"), Blue, true, false},
        {ColStatus, true, QStringLiteral("판매중"), Black, true, false},
        {ColView, false, QString(), Orange, true, true},
        {ColResult, true, QStringLiteral("OK"), Blue, false, false},
        {ColLink, true, kLink, White, false, false},
    };
    for (const auto &e : expected) {
        const CellWrite *w = find(writes, e.column);
        ASSERT_TRUE(w) << e.column;
        EXPECT_EQ(w->setText, e.setText) << e.column;
        EXPECT_EQ(w->text, e.text) << e.column;
        EXPECT_EQ(w->foreground, e.colour) << e.column;
        EXPECT_EQ(w->bold, e.bold) << e.column;
        EXPECT_EQ(w->italic, e.italic) << e.column;
    }
}

TEST(DetailPage, StatusOtherThanOnSaleIsRedAndAFilledIsbnIsNotWritten)
{
    // The status is compared after trimming, so the on-sale text with a trailing blank is still
    // black. A longer text starting with it, and an empty status, are red.
    for (const QString &status :
         {QStringLiteral("품절"), QStringLiteral("판매중 "), QStringLiteral("판매중지"), QString()}) {
        const RowWrites writes = ParseDetailPage(profile, kDetail.arg(status).toUtf8(), kLink, false);
        // With the last argument false no ISBN write appears at all, so the cell keeps its text.
        EXPECT_EQ(find(writes, ColIsbn), nullptr);
        EXPECT_EQ(find(writes, ColStatus)->foreground, status.trimmed() == QStringLiteral("판매중") ? Black : Red)
            << status.toStdString();
    }
}

// A missing ISBN or status marker empties only its slice; a page without a list price (a used
// copy, or no book's page at all) is no hit: "NoResult", as for a search that found nothing.
TEST(DetailPage, AMissingMarkerEmptiesOnlyItsSliceAndNoPriceIsNoHit)
{
    QString noIsbn = kDetail.arg(QStringLiteral("절판"));
    // Renaming the ISBN header removes only that marker: price and status still fill, and the
    // result stays "OK".
    noIsbn.replace(QStringLiteral("<th class=\"cell_1col\">ISBN13</th>"), QStringLiteral("<th>ISBN</th>"));
    RowWrites writes = ParseDetailPage(profile, noIsbn.toUtf8(), kLink, true);
    EXPECT_EQ(find(writes, ColPrice)->text, QStringLiteral("15,000"));
    EXPECT_EQ(find(writes, ColIsbn)->text, QString());
    EXPECT_EQ(find(writes, ColStatus)->text, QStringLiteral("절판"));
    // Any status other than the on-sale text is red.
    EXPECT_EQ(find(writes, ColStatus)->foreground, Red);
    EXPECT_EQ(find(writes, ColResult)->text, QStringLiteral("OK"));

    QString noPrice = kDetail.arg(QStringLiteral("판매중"));
    noPrice.replace(QStringLiteral("<th scope=\"row\">정가</th>"), QStringLiteral("<th>가격</th>"));
    QString emptyPrice = kDetail.arg(QStringLiteral("판매중"));
    // A blank price counts as no price, the same as a missing marker.
    emptyPrice.replace(QStringLiteral("<em>15,000</em>"), QStringLiteral("<em> </em>"));
    for (const QString &page : {noPrice, emptyPrice, QStringLiteral("<p>nothing</p>")}) {
        SCOPED_TRACE(page.toStdString());
        writes = ParseDetailPage(profile, page.toUtf8(), kLink, true);
        // Without a price no other cell is written, only the result.
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(writes[0].column, ColResult);
        EXPECT_EQ(writes[0].text, QStringLiteral("NoResult"));
        EXPECT_EQ(writes[0].foreground, Black);
    }
}

TEST(DetailPage, NoResultChangesOnlyTheResultColumn)
{
    // No font is set, so bold or italic left on the row by an earlier survey remain.
    const RowWrites writes = noResultWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].column, ColResult);
    EXPECT_EQ(writes[0].text, QStringLiteral("NoResult"));
    EXPECT_EQ(writes[0].foreground, Black);
    EXPECT_FALSE(writes[0].setFont);
}

TEST(Trim, BlanksAndControlCharactersAtBothEnds)
{
    // Control characters such as \x01 and \x7f are removed as well, which QString::trimmed() alone
    // would keep; blanks inside the text stay.
    EXPECT_EQ(trimmed(QStringLiteral("\t\x01 a b\r\n\x7f")), QStringLiteral("a b"));
    // U+3000, the ideographic space, counts as a blank too.
    EXPECT_EQ(trimmed(QStringLiteral(" \u3000가 ")), QStringLiteral("가"));
    EXPECT_EQ(trimmed(QString()), QString());
}

} // namespace
