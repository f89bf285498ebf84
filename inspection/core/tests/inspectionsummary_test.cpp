/*
 * Tests how scans that matched no row are recorded and how InspectionSummary reports a delivery.
 * UnmatchedScans::record reads the InspectionScan a scan produced and keeps an entry only for a
 * scan that reached the service and then found no row or failed. DeliveryTest runs six scans
 * through InspectionScan::run against a local service and a five-row list. It then checks the
 * counts, the open rows, the summary text, and the .xls and .xlsx workbooks as IndependentReaders
 * reads them back. Scan i is recorded at kTime plus i seconds, which fixes every time the
 * expectations hold.
 */
#include "inspection/core/inspectionsummary.h"

#include "testsupport/fakeitemlookup.h"
#include "testsupport/independentreaders.h"
#include "inspection/core/booklookup.h"
#include "inspection/core/inspectionlist.h"
#include "inspection/core/inspectionscan.h"
#include "inspection/core/inspectiontable.h"
#include "shell/core/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Outcome = InspectionScan::Outcome;

// A fixed time, so recorded entries and their printed times compare exactly.
const QDateTime kTime(QDate(2026, 3, 2), QTime(9, 30, 15));

TEST(UnmatchedScans, KeepsTheScansThatReachedTheServiceAndFoundNoRow)
{
    LookupResult found;
    found.status = LookupResult::Status::Found;
    found.isbn = u"9788901114996"_s;
    // The reply's ISBN is padded with blanks; the entry kept for it holds the trimmed ISBN-13.
    found.book = {u" 9788901114996 "_s, u"보수는 어떻게 지배하는가"_s, u"토마스 프랭크"_s, u"웅진"_s, u"2010"_s};
    // A reply without an ISBN-13 makes the entry keep the scanned text instead, trimmed of its
    // blanks.
    LookupResult noIsbn = found;
    noIsbn.book.isbn13.clear();
    LookupResult refused;
    refused.status = LookupResult::Status::ServiceError;
    refused.isbn = u"9788901114996"_s;
    refused.serviceCode = u"10"_s;
    refused.detail = u"일일 조회 한도를 초과했습니다."_s;
    LookupResult unknown;
    unknown.status = LookupResult::Status::NotFound;
    unknown.isbn = u"9788901114996"_s;

    const struct {
        const char *name;
        Outcome outcome;
        LookupResult lookup;
        QString scanned;
        bool kept;
        UnmatchedScan scan;
    } cases[] = {
        {"not on the list: the service's ISBN-13 and title", Outcome::NoMatch, found, u"8901114996\r"_s, true,
         {u"9788901114996"_s, u"보수는 어떻게 지배하는가"_s, kTime, u"목록에 없음"_s}},
        {"a reply without an ISBN keeps the scan", Outcome::NoMatch, noIsbn, u" 8901114996 "_s, true,
         {u"8901114996"_s, u"보수는 어떻게 지배하는가"_s, kTime, u"목록에 없음"_s}},
        {"the service refused: the scan and the cause", Outcome::LookupFailed, refused, u"8901114996"_s, true,
         {u"8901114996"_s, QString(), kTime, u"조회 실패: 도서정보 서비스 오류 10 - 일일 조회 한도를 초과했습니다."_s}},
        {"the service knows no such book", Outcome::LookupFailed, unknown, u"9788901114996"_s, true,
         {u"9788901114996"_s, QString(), kTime, u"조회 실패: 해당 도서가 없습니다."_s}},
        {"a matched scan", Outcome::Matched, found, u"9788901114996"_s, false, {}},
        {"no field ticked: never looked up", Outcome::NoFieldChecked, LookupResult{}, u"9788901114996"_s, false, {}},
        {"an empty list: never looked up", Outcome::EmptyList, LookupResult{}, u"9788901114996"_s, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InspectionScan scan;
        scan.outcome = c.outcome;
        scan.lookup = c.lookup;
        UnmatchedScans scans;
        // record() returns whether it kept an entry. A matched scan, and a scan that was never
        // looked up, leave the list empty.
        EXPECT_EQ(scans.record(scan, c.scanned, kTime), c.kept);
        if (c.kept) {
            ASSERT_EQ(scans.scans().size(), 1);
            EXPECT_EQ(scans.scans().first(), c.scan);
        } else {
            EXPECT_TRUE(scans.scans().isEmpty());
        }
    }
}

// A delivery inspected against the stand-in service: some ordered books never come, some scans
// find no row.
class DeliveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Settings settings = Settings::load(QStringLiteral("/nonexistent"));
        settings.set(Settings::Key::ApiHost, service.host());
        settings.set(Settings::Key::LookupTimeoutSeconds, u"2"_s);
        Settings::setInstance(settings);
        const auto book = [this](const QString &isbn, const QString &title) {
            service.addBook({isbn, title, u"저자"_s, u"출판사"_s, u"Fri, 05 Oct 2007 00:00:00 GMT"_s});
        };
        book(u"9788992036320"_s, u"도시탐험가들"_s);
        book(u"9791185264035"_s, u"수도원에 간 CEO"_s);
        book(u"9788901114996"_s, u"보수는 어떻게 지배하는가"_s);
        service.setReply(u"9780000000005"_s, FakeItemLookupService::error(8, u"존재하지 않는 상품입니다."_s));
        // Row 3 is blank. Row 2 and row 5 are never scanned, so they stay open.
        for (const QStringList &row : QList<QStringList>{
                 {u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u"가렛"_s, u"비채"_s, u"2007"_s},
                 {u"2"_s, u"0012345678"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s},
                 {},
                 {u"4"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s, u"그륀"_s, u"다반"_s, u"2014"_s},
                 {u"5"_s, u"9788901103044"_s, u"슈퍼 괴짜경제학"_s, u"레빗"_s, u"웅진씽크빅"_s, u"2009"_s}})
            table.appendRow(row);
        // Two books come; the second copy of one, a book not ordered, a product the service
        // refuses and an ISBN it does not know match no row.
        const QStringList scanned{u"9788992036320"_s, u"9791185264035"_s, u"9791185264035"_s,
                                  u"8901114996"_s,    u"9780000000005"_s, u"9780000000099"_s};
        // Scans 0 and 1 match rows 1 and 4. Scan 2 finds row 4 already marked. Scan 3 is the
        // ten-digit form of a book the service has but the list lacks. Scans 4 and 5 fail at the
        // service.
        for (int i = 0; i < scanned.size(); ++i)
            unmatched.record(InspectionScan::run(list, lookup, scanned[i], true), scanned[i], kTime.addSecs(i));
    }
    void TearDown() override { Settings::setInstance(Settings::load(QStringLiteral("/nonexistent"))); }

    FakeItemLookupService service;
    BookLookup lookup;
    InspectionTable table;
    InspectionList list{&table};
    UnmatchedScans unmatched;
    QTemporaryDir dir;
};

// The entries run from scan 2 to scan 5, hence kTime plus 2 to 5 seconds. The ten-digit scan is
// kept under the service's ISBN-13, and the failed scans have no title.
const QList<UnmatchedScan> kUnmatched{
    {u"9791185264035"_s, u"수도원에 간 CEO"_s, kTime.addSecs(2), u"목록에 없음"_s},
    {u"9788901114996"_s, u"보수는 어떻게 지배하는가"_s, kTime.addSecs(3), u"목록에 없음"_s},
    {u"9780000000005"_s, QString(), kTime.addSecs(4), u"조회 실패: 도서정보 서비스 오류 8 - 존재하지 않는 상품입니다."_s},
    {u"9780000000099"_s, QString(), kTime.addSecs(5), u"조회 실패: 해당 도서가 없습니다."_s},
};

TEST_F(DeliveryTest, CountsTheRowsCheckedAndOpenAndListsWhatMatchedNothing)
{
    EXPECT_EQ(unmatched.scans(), kUnmatched);
    const InspectionSummary summary(table, unmatched.scans());
    // Checked rows are rows 1 and 4; open rows are rows 2 and 5, since the blank row 3 is not
    // counted.
    EXPECT_EQ(summary.checkedCount(), 2);
    EXPECT_EQ(summary.openCount(), 2); // the blank row is no ordered book
    EXPECT_EQ(summary.countText(), u"입고 2권 / 미입고 2권"_s);
    ASSERT_EQ(summary.openRows().size(), 2);
    EXPECT_EQ(summary.openRows()[0].row, 2);
    // An open row keeps every cell of its table row, the row number first.
    EXPECT_EQ(summary.openRows()[0].cells,
              (QStringList{u"2"_s, u"0012345678"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s}));
    EXPECT_EQ(summary.openRows()[1].row, 5);
    EXPECT_EQ(summary.unmatched(), kUnmatched);

    // "재검수" opens every row again.
    list.unmarkAll();
    const InspectionSummary reopened(table, {});
    EXPECT_EQ(reopened.countText(), u"입고 0권 / 미입고 4권"_s);
}

TEST_F(DeliveryTest, TheTextNamesTheCountsAndEveryOpenRowAndUnmatchedScan)
{
    // The text is the count line, the "미입고" heading with a tab-led line per open row, then the
    // "목록외" heading with a tab-led line per entry: ISBN, title, time and reason. kTime's 15
    // seconds plus 2 print as :17.
    const QStringList lines = InspectionSummary(table, unmatched.scans()).text().split(u'\n');
    EXPECT_EQ(lines.mid(0, 9),
              (QStringList{u"입고 2권 / 미입고 2권"_s, u"미입고"_s,
                           u"\t2\t0012345678\t로쟈의 인문학 서재\t이현우\t웅진씽크빅\t2009"_s,
                           u"\t5\t9788901103044\t슈퍼 괴짜경제학\t레빗\t웅진씽크빅\t2009"_s, u"목록외"_s,
                           u"\t9791185264035\t수도원에 간 CEO\t2026-03-02 09:30:17\t목록에 없음"_s,
                           u"\t9788901114996\t보수는 어떻게 지배하는가\t2026-03-02 09:30:18\t목록에 없음"_s,
                           u"\t9780000000005\t\t2026-03-02 09:30:19\t조회 실패: 도서정보 서비스 오류 8 - 존재하지 "
                           u"않는 상품입니다."_s,
                           u"\t9780000000099\t\t2026-03-02 09:30:20\t조회 실패: 해당 도서가 없습니다."_s}));
}

TEST_F(DeliveryTest, TheWorkbookHoldsBothListsInSheetsOfTheirOwn)
{
    using namespace IndependentReaders;
    const InspectionSummary summary(table, unmatched.scans());
    const auto text = [](const QJsonArray &rows, int r, int c) {
        // Each cell reads back as a pair: its kind first, then its value.
        return rows[r].toArray()[c].toArray()[1].toVariant().toString();
    };
    const auto kind = [](const QJsonArray &rows, int r, int c) { return rows[r].toArray()[c].toArray()[0].toString(); };
    // Both file formats must hold the same two sheets and cells.
    for (const QString &name : {u"report.xls"_s, u"report.xlsx"_s}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        ASSERT_TRUE(summary.save(dir.filePath(name), &error)) << error.toStdString();
        const QJsonObject d = dump(dir.filePath(name));
        EXPECT_EQ(sheetNames(d), (QStringList{u"미입고"_s, u"목록외"_s}));

        const QJsonArray open = sheetRows(d, u"미입고"_s);
        // The title row plus the two open rows.
        ASSERT_EQ(open.size(), 3);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(text(open, 0, c), InspectionList::columnTitles()[c]);
        EXPECT_EQ(text(open, 1, 1), u"0012345678"_s); // leading zeros kept: a text cell
        EXPECT_EQ(kind(open, 1, 1), u"s"_s);
        EXPECT_EQ(text(open, 1, 2), u"로쟈의 인문학 서재"_s);
        EXPECT_EQ(text(open, 2, 2), u"슈퍼 괴짜경제학"_s);

        const QJsonArray other = sheetRows(d, u"목록외"_s);
        // The title row plus one row per unmatched entry.
        ASSERT_EQ(other.size(), 1 + kUnmatched.size());
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(text(other, 0, c), InspectionSummary::unmatchedTitles()[c]);
        for (int r = 1; r < other.size(); ++r) {
            const UnmatchedScan &scan = kUnmatched[r - 1];
            EXPECT_EQ(text(other, r, 0), scan.isbn);
            // ISBNs are stored as string cells, so digits are not read as numbers.
            EXPECT_EQ(kind(other, r, 0), u"s"_s);
            EXPECT_EQ(text(other, r, 1), scan.title);
            EXPECT_EQ(text(other, r, 2), InspectionSummary::timeText(scan.time));
            EXPECT_EQ(text(other, r, 3), scan.reason);
        }
    }
}

TEST_F(DeliveryTest, AnEmptyDeliveryStillGivesBothSheets)
{
    InspectionTable none;
    const InspectionSummary summary(none, {});
    EXPECT_EQ(summary.countText(), u"입고 0권 / 미입고 0권"_s);
    QString error;
    // Saved under a name without an extension, the workbook is read back from "empty.xls".
    ASSERT_TRUE(summary.save(dir.filePath(u"empty"_s), &error)) << error.toStdString();
    const QJsonObject d = IndependentReaders::dump(dir.filePath(u"empty.xls"_s));
    EXPECT_EQ(IndependentReaders::sheetNames(d), (QStringList{u"미입고"_s, u"목록외"_s}));
    // The "목록외" sheet holds only its title row.
    EXPECT_EQ(IndependentReaders::sheetRows(d, u"목록외"_s).size(), 1);
}

} // namespace
