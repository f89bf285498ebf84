/*
 * Tests saving the inspection list to a workbook. The window's export is read back by a separate
 * reader and checked for yellow fill on marked rows and text format in the ISBN column. A list
 * kept without the window must save the same table, cell for cell, as the window's grid.
 */
#include "inspectionfixture.h"

#include "testsupport/independentreaders.h"
#include "inspection/core/inspectiontable.h"
#include "worklists/worklistgrid.h"

#include <QJsonArray>
#include <QPushButton>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Dumps the file with a reader apart from the writer and returns its first sheet. The tests below
// read each cell as an array: index 0 is the type, 1 the text, 2 the fill colour and 6 the number
// format.
QJsonObject readBack(const QString &path)
{
    return IndependentReaders::dump(path)[u"sheets"_s].toArray().first().toObject();
}

TEST_F(InspectionWindowTest, SavedWorkbookShowsTheMarkedRowsYellowAndTheIsbnAsText)
{
    book(u"9788992036320"_s, u"도시탐험가들"_s);
    book(u"9791185264035"_s, u"수도원에 간 CEO"_s);
    // Row 2's ISBN has no book in the service, so it stays unmarked between two marked rows.
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u"가렛"_s, u"비채"_s, u"2007"_s},
          {u"2"_s, u"0012345678"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s},
          {u"3"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s, u"그륀"_s, u"다반"_s, u"2014"_s}});
    // A scan is refused while no print field is ticked, so one is ticked before scanning.
    tick({u"순번"_s});
    scan(u"9788992036320"_s);
    scan(u"9791185264035"_s);
    ASSERT_EQ(markedRows(), (QList<int>{1, 3}));

    // The .xls and the .xlsx file go through the same checks.
    for (const QString &name : {u"result.xls"_s, u"result.xlsx"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        // Cleared on each pass, so each export is checked on its own for a message box.
        messages.texts.clear();
        ASSERT_TRUE(window->exportSheet(path));
        EXPECT_TRUE(messages.texts.isEmpty()) << "no message box in a scanning window";
        EXPECT_EQ(status(), u"엑셀다운로드 완료"_s);
        const QJsonObject sheet = readBack(path);
        EXPECT_EQ(sheet[u"name"_s].toString(), u"ResultSheet"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        // One header row plus the three list rows.
        ASSERT_EQ(rows.size(), 4);
        const QJsonArray header = rows[0].toArray();
        ASSERT_EQ(header.size(), 6);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(header[c].toArray()[1].toString(), InspectionList::columnTitles()[c]);
        for (int r = 1; r <= 3; ++r) {
            const QJsonArray cells = rows[r].toArray();
            // Rows 1 and 3 were scanned and row 2 was not.
            const bool marked = r != 2;
            for (int c = 0; c < 6; ++c) {
                const QJsonArray cell = cells[c].toArray();
                // r * 10 + c labels the cell in failure output, for example 32 for row 3, column
                // 2.
                SCOPED_TRACE(r * 10 + c);
                EXPECT_EQ(cell[2].toString(), marked ? u"FFFF00"_s : QString());
            }
            const QJsonArray isbn = cells[1].toArray();
            EXPECT_EQ(isbn[0].toString(), u"s"_s);
            EXPECT_EQ(isbn[6].toString(), u"@"_s);
            EXPECT_EQ(cells[0].toArray()[0].toString(), u"n"_s); // only the ISBN column is text
        }
        // Text format keeps the leading zeros of this ISBN.
        EXPECT_EQ(rows[2].toArray()[1].toArray()[1].toString(), u"0012345678"_s);
        EXPECT_EQ(rows[3].toArray()[1].toArray()[1].toString(), u"9791185264035"_s);
    }
}

// The same three rows are built twice, once in the window and once in an InspectionTable with an
// InspectionList over it. Both get the same marks, and then their saved tables are compared.
TEST_F(InspectionWindowTest, WithoutTheWindowTheListIsSavedAsTheWindowSavesIt)
{
    book(u"9788992036320"_s, u"도시탐험가들"_s);
    book(u"9791185264035"_s, u"수도원에 간 CEO"_s);
    const QList<QStringList> rows{
        {u"1"_s, u"8992036320"_s, u"도시탐험가들"_s, u"가렛"_s, u"비채"_s, u"2007"_s},
        {u"2"_s, u"0012345678"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s},
        {u"3"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s, u"그륀"_s, u"다반"_s, u"2014"_s}};
    load(rows);
    InspectionTable table;
    for (const QStringList &row : rows)
        table.appendRow(row);
    InspectionList plain(&table);
    tick({u"순번"_s});
    // Row 1 marked, then every row unmarked and row 3 marked: rows of all three colours.
    scan(u"9788992036320"_s);
    // The plain list is marked by hand at the row the window's scan marked, which keeps the two in
    // step.
    plain.mark(1, u"9788992036320"_s);
    // btnRe takes every mark off in the window, and unmarkAll does the same to the plain list.
    window->findChild<QPushButton *>(u"btnRe"_s)->click();
    plain.unmarkAll();
    scan(u"9791185264035"_s);
    plain.mark(3, u"9791185264035"_s);
    // An empty row is added to both, so a row with no text is compared as well.
    table.appendRow({});
    window->grid()->model()->addRow();

    // The window's table comes from its grid and its export settings, and the other comes from the
    // table alone. Widths, texts and cell formats must agree.
    const SheetTable fromWindow = SheetExport::tableFromGrid(*window->grid(), TfrmInspection::exportSettings());
    const SheetTable fromTable = table.savedTable();
    EXPECT_EQ(fromTable.columnWidths, fromWindow.columnWidths);
    ASSERT_EQ(fromTable.rows.size(), fromWindow.rows.size());
    for (size_t r = 0; r < fromTable.rows.size(); ++r) {
        ASSERT_EQ(fromTable.rows[r].size(), fromWindow.rows[r].size());
        for (size_t c = 0; c < fromTable.rows[r].size(); ++c) {
            SCOPED_TRACE(r * 10 + c);
            EXPECT_EQ(fromTable.rows[r][c].text, fromWindow.rows[r][c].text);
            // Each cell holds an index into its own table's format list, so the formats themselves
            // are compared and not the indexes.
            EXPECT_TRUE(fromTable.formats()[int(fromTable.rows[r][c].format)] ==
                        fromWindow.formats()[int(fromWindow.rows[r][c].format)]);
        }
    }
}

} // namespace
