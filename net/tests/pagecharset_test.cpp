// Which charset a page is read in: header, byte-order mark, <meta>, then a guess.
#include "net/pagecharset.h"
#include "net/requesturl.h"
#include "records/codepage.h"

#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

const QString kKorean = QStringLiteral("정가 판매중");

// Through the code page, as Qt converts only the Unicode encodings on Windows.
QByteArray euckr(const QString &text) { return CodePage(949).encode(text); }

TEST(PageCharset, ContentTypeAndMetaNames)
{
    const struct {
        const char *text;
        const char *charset;
    } headers[] = {
        {"text/html; charset=euc-kr", "euc-kr"},
        {"text/html;charset=\"UTF-8\"", "UTF-8"},
        {"text/html; Charset = ks_c_5601-1987 ; x=y", "ks_c_5601-1987"},
        {"text/html", ""},
        {"", ""},
    };
    for (const auto &h : headers)
        EXPECT_EQ(PageCharset::fromContentType(h.text), QByteArray(h.charset)) << h.text;

    const struct {
        const char *page;
        const char *charset;
    } metas[] = {
        {"<html><head><meta charset=\"euc-kr\"></head>", "euc-kr"},
        {"<HTML><HEAD><META CHARSET=EUC-KR>", "EUC-KR"},
        {"<meta http-equiv='Content-Type' content='text/html; charset=euc-kr'>", "euc-kr"},
        {"<meta content=\"text/html; charset=utf-8\" http-equiv=\"Content-Type\" />", "utf-8"},
        {"<meta name=\"description\" content=\"책\"><meta charset='utf-8'>", "utf-8"},
        {"<meta name=\"description\" content=\"no charset here\">", ""},
        {"<p>charset=euc-kr</p>", ""},
    };
    for (const auto &m : metas)
        EXPECT_EQ(PageCharset::fromMeta(m.page), QByteArray(m.charset)) << m.page;
    // Only the first 1024 bytes are looked at.
    EXPECT_TRUE(PageCharset::fromMeta(QByteArray(1100, ' ') + "<meta charset=euc-kr>").isEmpty());
}

TEST(PageCharset, EncodingNamesAreTheConvertersOwn)
{
    // Callers compare the name; every spelling of one encoding gives the same name.
    const struct {
        const char *contentType;
        QByteArray page;
        const char *name;
    } cases[] = {
        {"text/html; charset=utf-8", "<p>x</p>", "UTF-8"},
        {"text/html; charset=UTF8", "<p>x</p>", "UTF-8"},
        {"text/html", "<meta charset=utf-8><p>x</p>", "UTF-8"},
        {"text/html", "\xEF\xBB\xBF<p>x</p>", "UTF-8"},
        {"text/html; charset=euc-kr", "<p>x</p>", "windows-949"},
        {"text/html", "<meta charset=KS_C_5601-1987>", "windows-949"},
        // A wide encoding named for a page of single bytes: UTF-8, as browsers read it.
        {"text/html", "<meta charset=utf-16><p>x</p>", "UTF-8"},
        {"text/html", "<meta http-equiv=Content-Type content='text/html; charset=UTF-16LE'>", "UTF-8"},
        {"text/html", "<meta charset=\"utf-32\"><p>x</p>", "UTF-8"},
        {"text/html; charset=utf-16", "<p>x</p>", "UTF-8"},
        {"text/html; charset=UTF-32BE", "<p>x</p>", "UTF-8"},
        {"text/html; charset=utf-16", "<meta charset=euc-kr><p>x</p>", "windows-949"},
        // Text that is UTF-16 keeps the name its header gives.
        {"text/html; charset=utf-16le", QByteArray("<\0p\0>\0", 6), "utf-16le"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageCharset::encodingName(c.page, c.contentType), QByteArray(c.name)) << c.contentType;
}

TEST(PageCharset, DecodesByHeaderThenMarkThenMetaThenGuess)
{
    const QByteArray metaPage = "<meta charset=\"euc-kr\"><p>" + euckr(kKorean) + "</p>";
    const struct {
        const char *name;
        QByteArray page;
        QByteArray contentType;
    } cases[] = {
        {"header names EUC-KR", euckr(kKorean), "text/html; charset=EUC-KR"},
        {"header names ks_c_5601-1987", euckr(kKorean), "text/html; charset=ks_c_5601-1987"},
        {"header names UTF-8", kKorean.toUtf8(), "text/html; charset=utf-8"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + kKorean.toUtf8(), "text/html"},
        {"valid UTF-8 without any name", kKorean.toUtf8(), ""},
        {"Korean code page without any name", euckr(kKorean), ""},
        {"unknown charset in the header: the meta decides", euckr(kKorean), "text/html; charset=x-unknown"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(PageCharset::decode(c.page, c.contentType).contains(kKorean)) << c.name;
    EXPECT_TRUE(PageCharset::decode(metaPage, "text/html").contains(kKorean));
    // The header wins over the page's own <meta>.
    const QByteArray lying = "<meta charset=\"euc-kr\">" + kKorean.toUtf8();
    EXPECT_TRUE(PageCharset::decode(lying, "text/html; charset=utf-8").contains(kKorean));
}

TEST(RequestUrl, OldUnicodeEscapesTravelAsUtf8)
{
    EXPECT_EQ(RequestUrl::withUtf8Escapes(QStringLiteral("q=%uAC00%20a&t=%uD55C%uAE00")),
              QStringLiteral("q=%EA%B0%80%20a&t=%ED%95%9C%EA%B8%80"));
    // A character outside 16 bits arrives as two groups that make one character.
    EXPECT_EQ(RequestUrl::withUtf8Escapes(QStringLiteral("%uD83D%uDE00")), QStringLiteral("%F0%9F%98%80"));
    EXPECT_EQ(RequestUrl::withUtf8Escapes(QStringLiteral("a%u12Gb%25")), QStringLiteral("a%u12Gb%25"));
    const QUrl url = RequestUrl::fromText(QStringLiteral("http://h/p?query=%uAC00%20b&isbn=978-89"));
    EXPECT_EQ(url.toEncoded(), QByteArray("http://h/p?query=%EA%B0%80%20b&isbn=978-89"));
}

} // namespace
