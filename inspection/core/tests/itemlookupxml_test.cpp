/*
 * Tests ItemLookupXml::read on replies built by FakeItemLookupService::bookXml in its Classic and
 * Namespaced versions, and on hand-written bodies. It also tests pubDateYear. The cases cover
 * fields that must pass through unchanged or lose their bold tags, replies with no book or that
 * cannot be read, missing elements, deep nesting on a small stack, the charset rule, and turning a
 * publication date into a year in Korean time.
 */
#include "inspection/core/itemlookupxml.h"

#include "testsupport/fakeitemlookup.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using Status = LookupResult::Status;
using Version = FakeItemLookupService::Version;

const FakeItemLookupService::Book kBook{u"9788992036320"_s, u"도시탐험가들"_s, u"모이라 버터필드 지음"_s, u"비채"_s,
                                        u"Fri, 05 Oct 2007 00:00:00 GMT"_s};

TEST(ItemLookupXml, ReadsTheBookOfEveryReplyVersion)
{
    for (Version version : {Version::Classic, Version::Namespaced}) {
        SCOPED_TRACE(int(version));
        FakeItemLookupService::Book book = kBook;
        // The namespaced reply carries an ISO date; both forms must give the same year.
        if (version == Version::Namespaced)
            book.pubDate = u"2007-10-05"_s;
        const LookupResult result = ItemLookupXml::read(FakeItemLookupService::bookXml(book, version), u"x"_s);
        ASSERT_EQ(result.status, Status::Found) << result.errorText().toStdString();
        EXPECT_EQ(result.book, (BookFields{kBook.isbn13, kBook.title, kBook.author, kBook.publisher, u"2007"_s}));
        EXPECT_EQ(result.replyText(), u"9788992036320|도시탐험가들|모이라 버터필드 지음|비채|2007"_s);
    }
}

TEST(ItemLookupXml, FieldsKeepQuotesBarsAndEmptiesAndLoseBoldTags)
{
    struct Case {
        FakeItemLookupService::Book book;
        BookFields fields;
    };
    const Case cases[] = {
        {{u"9780064400558"_s, u"Charlotte's Web"_s, u"E. B. White"_s, u"Harper"_s, u"Sun, 01 Oct 2006 00:00:00 GMT"_s},
         {u"9780064400558"_s, u"Charlotte's Web"_s, u"E. B. White"_s, u"Harper"_s, u"2006"_s}},
        {{u"9791111111111"_s, u"A|B \"quoted\""_s, u""_s, u""_s, u"Sun, 01 Oct 2006 00:00:00 GMT"_s},
         {u"9791111111111"_s, u"A|B \"quoted\""_s, u""_s, u""_s, u"2006"_s}},
        {{u"9788901095714"_s, u"<b>로쟈</b>의 인문학 <B>서재</B>"_s, u"<b>이현우</b>"_s, u"웅진<B>씽크빅</b>"_s,
          u"Sun, 01 Feb 2009 00:00:00 GMT"_s},
         {u"9788901095714"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.book.title.toStdString());
        for (Version version : {Version::Classic, Version::Namespaced}) {
            const LookupResult result = ItemLookupXml::read(FakeItemLookupService::bookXml(c.book, version), u"x"_s);
            ASSERT_EQ(result.status, Status::Found);
            EXPECT_EQ(result.book, c.fields);
        }
    }
    const LookupResult empty =
        ItemLookupXml::read(FakeItemLookupService::bookXml(cases[1].book, Version::Classic), u"x"_s);
    EXPECT_EQ(empty.replyText(), u"9791111111111|A|B \"quoted\"|||2006"_s);
}

TEST(ItemLookupXml, NoBookAndBrokenReplies)
{
    struct Case {
        const char *name;
        QByteArray body;
        Status status;
    };
    // A blank, negative or missing total, or a missing item, means no book; a total that is no
    // number means the reply cannot be read.
    const Case cases[] = {
        {"no hits", FakeItemLookupService::noResults().body, Status::NotFound},
        {"no totalResults", "<object><item><isbn13>9788992036320</isbn13></item></object>", Status::NotFound},
        {"empty totalResults", "<object><totalResults> </totalResults><item/></object>", Status::NotFound},
        {"no item", "<object><totalResults>1</totalResults></object>", Status::NotFound},
        {"negative total", "<object><totalResults>-1</totalResults><item/></object>", Status::NotFound},
        // totalResults and item count only as children of the document element.
        {"nested total", "<object><x><totalResults>1</totalResults></x><item/></object>", Status::NotFound},
        {"nested item", "<object><totalResults>1</totalResults><x><item/></x></object>", Status::NotFound},
        {"service error", FakeItemLookupService::error(8, u"존재하지 않는 상품입니다."_s).body, Status::ServiceError},
        {"not XML", "<html><body>Service Unavailable</body>", Status::BadReply},
        {"not XML at all", "Service Unavailable", Status::BadReply},
        {"empty body", "", Status::BadReply},
        {"total no number", "<object><totalResults>many</totalResults><item/></object>", Status::BadReply},
        {"bad pubDate",
         "<object><totalResults>1</totalResults><item><pubDate>Mon, 31 Apr 2018 00:00:00 GMT</pubDate></item></object>",
         Status::BadReply},
        {"truncated", FakeItemLookupService::bookXml(kBook, Version::Classic).left(400), Status::BadReply},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LookupResult result = ItemLookupXml::read(c.body, u"9788992036320"_s);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.replyText().isEmpty());
        // Every failure's message names the ISBN passed to read.
        EXPECT_TRUE(result.errorText().contains(u"9788992036320"_s));
    }
    const LookupResult error =
        ItemLookupXml::read(FakeItemLookupService::error(3, u"잘못된 TTBKey 입니다."_s).body, u"1"_s);
    // The errorCode text becomes serviceCode and is quoted in the message after "오류".
    EXPECT_EQ(error.serviceCode, u"3"_s);
    EXPECT_EQ(error.errorText(), u"ISBN 1 도서정보 조회 실패: 도서정보 서비스 오류 3 - 잘못된 TTBKey 입니다."_s);
}

TEST(ItemLookupXml, MissingElementsReadAsEmpty)
{
    const LookupResult result = ItemLookupXml::read(
        "<object><totalResults>1</totalResults><item><isbn13>9788992036320</isbn13><title>T</title></item></object>",
        u"x"_s);
    ASSERT_EQ(result.status, Status::Found);
    // Missing author, publisher and pubDate read as empty; the missing date gives the year 1899.
    EXPECT_EQ(result.replyText(), u"9788992036320|T|||1899"_s);
}

TEST(ItemLookupXml, RepliesNestedAMillionLevelsDeepAreReadOnASmallStack)
{
    const int depth = 1000000;
    // A million open tags, with the same number of closing tags added below for the cases that
    // close them.
    const QByteArray open = QByteArray("<x>").repeated(depth);
    const QByteArray close = QByteArray("</x>").repeated(depth);
    const struct {
        const char *name;
        QByteArray body;
        Status status;
        QString title;
    } cases[] = {
        {"inside the title", "<object><totalResults>1</totalResults><item><title>" + open + "T" + close +
             "</title><pubDate>2024-01-05</pubDate></item></object>",
         Status::Found, u"T"_s},
        {"beside the item", "<object><totalResults>1</totalResults>" + open + close +
             "<item><title>T</title><pubDate>2024-01-05</pubDate></item></object>",
         Status::Found, u"T"_s},
        {"never closed", "<object><totalResults>1</totalResults><item><title>" + open, Status::BadReply, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LookupResult result;
        // The stack a Windows thread gets by default.
        std::unique_ptr<QThread> thread(QThread::create([&] { result = ItemLookupXml::read(c.body, u"x"_s); }));
        // One MiB for a million levels leaves about one byte per level, so reading must not use
        // more stack as the nesting gets deeper.
        thread->setStackSize(1024 * 1024);
        thread->start();
        thread->wait();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.book.title, c.title);
    }
}

TEST(ItemLookupXml, CharsetOfTheHttpReplyCountsOnlyWithoutADeclaration)
{
    const QString title = u"도서관"_s;
    // This body has no XML declaration, so the "euc-kr" passed as the HTTP charset decides how it
    // is decoded.
    QByteArray eucKr =
        "<object><totalResults>1</totalResults><item><title>\xB5\xB5\xBC\xAD\xB0\xFC</title></item></object>";
    EXPECT_EQ(ItemLookupXml::read(eucKr, u"x"_s, "euc-kr").book.title, title);
    // The fake's replies declare UTF-8, which wins over a wrong HTTP charset.
    const QByteArray declared =
        FakeItemLookupService::bookXml({u"1"_s, title, u""_s, u""_s, u""_s}, Version::Namespaced);
    EXPECT_EQ(ItemLookupXml::read(declared, u"x"_s, "euc-kr").book.title, title);
}

TEST(ItemLookupXml, PublicationYearInKoreanTime)
{
    // GMT, UTC and numeric offsets are moved nine hours on: 15:00 GMT becomes midnight of the next
    // day, and 20:00 at -0500 becomes 10:00 of the next day. A KST time or a time with no zone is
    // read as given. An unknown month or an empty text gives 1899, and a small year keeps four
    // digits.
    const std::pair<QString, QString> cases[] = {
        {u"Fri, 05 Oct 2007 00:00:00 GMT"_s, u"2007"_s},
        // The service stamps 1 January 2024 as 15:00 GMT of the day before.
        {u"Sun, 31 Dec 2023 15:00:00 GMT"_s, u"2024"_s},
        {u"Sun, 31 Dec 2023 14:59:59 GMT"_s, u"2023"_s},
        {u"Sun, 31 Dec 2023 15:00:00 UTC"_s, u"2024"_s},
        {u"Sun, 31 Dec 2023 15:00:00 +0000"_s, u"2024"_s},
        {u"Mon, 01 Jan 2024 00:00:00 +0900"_s, u"2024"_s},
        {u"Sun, 31 Dec 2023 20:00:00 -0500"_s, u"2024"_s},
        {u"Sun, 31 Dec 2023 15:00:00 KST"_s, u"2023"_s}, // a local zone is taken as it stands
        {u"Sun, 31 Dec 2023 15:00:00"_s, u"2023"_s},
        {u"2024-01-05"_s, u"2024"_s},
        {u"2007-10-05"_s, u"2007"_s},
        {u"Sun, 14 Foo 2018 00:00:00 GMT"_s, u"1899"_s},
        {u""_s, u"1899"_s},
        {u"Sat, 01 Jan 0099 00:00:00 KST"_s, u"0099"_s},
    };
    for (const auto &[date, year] : cases) {
        SCOPED_TRACE(date.toStdString());
        EXPECT_EQ(ItemLookupXml::pubDateYear(date), year);
    }
    // An ISO date with a day its month lacks throws instead of giving a year.
    EXPECT_THROW(ItemLookupXml::pubDateYear(u"2024-02-30"_s), std::invalid_argument);
}

} // namespace
