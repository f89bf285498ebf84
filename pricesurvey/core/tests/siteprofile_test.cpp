// The bookstore profile: the built-in page format, replaced part by part from bookstore.json.
#include "pricesurvey/core/siteprofile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// Returns the path even when the file cannot be opened; that case is only recorded as a failed
// expectation.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("bookstore.json"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

// Markers are checked by their length; the ends, texts and search path are checked by exact text.
TEST(SiteProfile, BuiltInIsThePageFormatTheSurveyWasWrittenFor)
{
    const SiteProfile p = SiteProfile::builtIn();
    EXPECT_EQ(p.searchPath, QStringLiteral("/SearchCorner/Search/List"));
    ASSERT_EQ(p.queryKeys.size(), 16);
    EXPECT_EQ(p.hitMarker.size(), 32);
    EXPECT_EQ(p.price.marker.size(), 23);
    EXPECT_EQ(p.isbn13.marker.size(), 33);
    EXPECT_EQ(p.saleStatus.marker.size(), 24);
    EXPECT_EQ(p.price.end, QStringLiteral("</span>"));
    EXPECT_EQ(p.isbn13.end, QStringLiteral("</td>"));
    EXPECT_EQ(p.saleStatus.end, QStringLiteral("</p>"));
    EXPECT_EQ(p.linkEnd, QStringLiteral("><img"));
    EXPECT_EQ(p.noResultText, QStringLiteral("에 대한 검색결과가 없습니다"));
    EXPECT_EQ(p.onSaleText, QStringLiteral("판매중"));
    EXPECT_EQ(p.currencyText, QStringLiteral("원"));
}

TEST(SiteProfile, AFileReplacesOnlyWhatItNames)
{
    QTemporaryDir dir;
    QString error;
    // A file that does not exist gives the built-in profile and no error, unlike a damaged file.
    EXPECT_EQ(SiteProfile::load(dir.filePath(QStringLiteral("bookstore.json")), &error), SiteProfile::builtIn());
    EXPECT_TRUE(error.isEmpty());

    // Names hitMarker, price and query, plus the unknown key somethingNew, which must not cause an
    // error.
    const QString path = writeFile(dir, R"({"hitMarker": "<em class=\"rank\">1</em>",
        "price": {"marker": "<dt>정가</dt>", "end": "</dd>"},
        "query": [{"key": "q", "isbn": "{isbn}", "words": "{query}"}, {"key": "page", "isbn": "1", "words": "1"}],
        "somethingNew": 1})");
    const SiteProfile p = SiteProfile::load(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(p.hitMarker, QStringLiteral("<em class=\"rank\">1</em>"));
    EXPECT_EQ(p.price.marker, QStringLiteral("<dt>정가</dt>"));
    EXPECT_EQ(p.price.end, QStringLiteral("</dd>"));
    // The query list replaces the 16 built-in keys as a whole, leaving 2, rather than being merged
    // with them.
    ASSERT_EQ(p.queryKeys.size(), 2);
    EXPECT_EQ(p.queryKeys[1].key, QStringLiteral("page"));
    // Parts the file does not name stay as built in.
    EXPECT_EQ(p.isbn13, SiteProfile::builtIn().isbn13);
    EXPECT_EQ(p.searchPath, SiteProfile::builtIn().searchPath);
}

TEST(SiteProfile, ADamagedFileGivesTheBuiltInProfileAndTheReason)
{
    // Each content has one flaw that load must reject.
    const char *damaged[] = {
        "{\"hitMarker\": ", // not JSON
        "[1, 2]", // not an object
        "{\"hitMarker\": 5}", // no text
        "{\"noResultText\": \"\"}", // an empty marker
        "{\"price\": {\"marker\": \"<th>\"}}", // a slice without its end
        "{\"query\": []}", // no keys
        "{\"query\": [{\"isbn\": \"{isbn}\"}]}", // a key without its name
        "{\"searchPath\": \"Search\"}", // not a path
        "{\"linkRemovals\": [\"\"]}", // an empty removal
    };
    for (const char *content : damaged) {
        QTemporaryDir dir;
        QString error;
        // Any flaw gives the whole built-in profile, never a partial one, and sets the error.
        EXPECT_EQ(SiteProfile::load(writeFile(dir, content), &error), SiteProfile::builtIn()) << content;
        EXPECT_FALSE(error.isEmpty()) << content;
    }
    // The message must carry both the path and the reason it is given.
    const QString message =
        SiteProfile::damagedMessage(QStringLiteral("/opt/quenda/bookstore.json"), QStringLiteral("why"));
    EXPECT_TRUE(message.contains(QStringLiteral("/opt/quenda/bookstore.json")));
    EXPECT_TRUE(message.contains(QStringLiteral("why")));
}

} // namespace
