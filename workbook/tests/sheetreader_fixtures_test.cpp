// Workbooks written by other programs (openpyxl, xlwt): numbers stored as numbers, dates, shared
// strings, Hangul, blanks around texts, empty cells and rows, several sheets with the data on the
// first (the second one active), a used range below row 1.
#include "referencereader.h"
#include "testsupport/workbookfixtures.h"

#include <gtest/gtest.h>

TEST(SheetReaderFixtures, ReadLikeTheIndependentReaders)
{
    for (const char *name :
         {"books.xlsx", "books.xls", "below.xlsx", "below.xls", "notitle.xlsx", "titleonly.xlsx", "titleonly.xls"}) {
        SCOPED_TRACE(name);
        const QString path = fixture(QString::fromLatin1(name));
        ASSERT_FALSE(path.isEmpty()) << "make_fixtures.py failed";
        const SheetRows ours = ourRows(path);
        ASSERT_TRUE(ours.error.isEmpty()) << ours.error.toStdString();
        const SheetRows theirs = referenceRows(path);
        ASSERT_TRUE(theirs.error.isEmpty()) << theirs.error.toStdString();
        EXPECT_EQ(compareRows(ours, theirs).toStdString(), "");
    }
}

TEST(SheetReaderFixtures, CellTextsFollowTheWorkListRules)
{
    for (const char *name : {"books.xlsx", "books.xls"}) {
        SCOPED_TRACE(name);
        const SheetRows rows = ourRows(fixture(QString::fromLatin1(name)));
        ASSERT_EQ(rows.rows.size(), 5); // the empty sheet row 4 does not come out
        const QStringList first = rows.rows[1].second;
        EXPECT_EQ(first,
                  (QStringList{"9788912345678", "도시탐험가들", "저자 하나", "비채", "15000", "2018-01-14", "TRUE"}));
        const QStringList second = rows.rows[2].second;
        EXPECT_EQ(second.value(2), QString());
        EXPECT_EQ(second.value(4), QStringLiteral("0.5"));
        EXPECT_EQ(second.value(5), QStringLiteral("2014-03-02 13:45:00"));
        EXPECT_EQ(second.value(6), QStringLiteral("FALSE"));
        EXPECT_EQ(rows.rows[3].first, 4); // sheet row 5, after the empty one
        EXPECT_EQ(rows.rows[3].second.value(1), QStringLiteral("로쟈의 인문학 서재"));
        EXPECT_EQ(rows.rows[4].second.value(4), QStringLiteral("100000000000000000000"));
    }
}

TEST(SheetReaderFixtures, MaxColumnsCutsTheRows)
{
    const SheetRows rows = ourRows(fixture(QStringLiteral("books.xlsx")), 2);
    ASSERT_FALSE(rows.rows.isEmpty());
    for (const auto &row : rows.rows)
        EXPECT_LE(row.second.size(), 2);
}

TEST(SheetReaderFixtures, RowsBeforeAFaultAreHandedOut)
{
    const SheetRows rows = ourRows(fixture(QStringLiteral("broken.xlsx")));
    EXPECT_TRUE(rows.error.contains(QStringLiteral("손상"))) << rows.error.toStdString();
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(rows.rows[2].second.value(0), QStringLiteral("9791185264035"));
}
