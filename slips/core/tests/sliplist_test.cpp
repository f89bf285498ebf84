/*
 * Reads the example delivery workbook through SlipList and checks how its cells are addressed and
 * searched. It also checks that a file which is not a workbook, or is missing, fails to read, and
 * how SlipSearch::searchText trims typed text.
 */
#include "slips/core/sliplist.h"
#include "slips/core/slipsearch.h"

#include "testsupport/qtprinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SlipList, ReadsTheDeliveryListAsTheWindowImportsIt)
{
    SlipList list;
    ASSERT_TRUE(list.read(QStringLiteral(QUENDA_SOURCE_DIR "/examples/slip_delivery.xlsx")))
        << list.errorString().toStdString();
    // The count includes the title row, so cell() takes data rows 1 to 17. rows() is indexed from
    // 0, so its index 4 is row 5, and that row holds only five cells.
    EXPECT_EQ(list.rowCount(), 18);
    EXPECT_EQ(
        list.rows().at(4),
        (QStringList{QStringLiteral("5"), QStringLiteral("9788972923107"), QStringLiteral("경제개혁이 나라를 살린다"),
                     QStringLiteral("1245634"), QStringLiteral("oo서점")}));
    EXPECT_EQ(list.cell(5, 2), QStringLiteral("경제개혁이 나라를 살린다"));
    EXPECT_EQ(list.cell(5, 6), QString()); // past the row's last cell
    EXPECT_EQ(list.cell(0, 0), QString()); // the titles are not a row
    EXPECT_EQ(list.cell(18, 0), QString());
    EXPECT_EQ(list.cell(17, 6), QStringLiteral("정가 9800"));
    const int found = SlipSearch::findRow(
        list.rowCount(), [&](int row) { return list.cell(row, 1); },
        SlipSearch::searchText(QStringLiteral(" 9788972923107\r\n")));
    EXPECT_EQ(found, 5);
}

TEST(SlipList, AFileThatIsNoWorkbookIsAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("간지번호,ISBN\n1,978\n");
    file.close();
    SlipList list;
    EXPECT_FALSE(list.read(path));
    EXPECT_FALSE(list.errorString().isEmpty());
    // After a failed read the list still counts one row.
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_FALSE(list.read(dir.filePath(QStringLiteral("missing.xlsx"))));
}

TEST(SlipSearch, SearchTextLosesControlCharactersAndBlanksAtBothEnds)
{
    // The \x01 literal is split because a hex escape would otherwise also take the digits 9 and 7.
    // The ideographic space is code 12288, above 32, so it stays.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("978"), QStringLiteral("978")},
        {QStringLiteral(" \t978\r\n"), QStringLiteral("978")},
        {QStringLiteral("\x01"
                        "97 8\x1f"),
         QStringLiteral("97 8")},
        {QStringLiteral("\u3000978"), QStringLiteral("\u3000978")}, // only codes 32 and below go
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const auto &[typed, text] : cases)
        EXPECT_EQ(SlipSearch::searchText(typed), text);
}
