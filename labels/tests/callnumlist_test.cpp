// The call-number list core against the window: quenda-batch saves the list through the core alone,
// so what it writes must be what the window's export writes for the same rows.
#include "labels/callnumprintwindow.h"
#include "labels/callnumlist/callnumlist.h"
#include "labels/callnumlist/marcworklistfile.h"
#include "worklists/worklistgrid.h"
#include "worklists/worklistmodel.h"
#include "marcbuilder.h"

#include <gtest/gtest.h>

namespace {

// Every cell as text and format, so two tables compare whatever order their format lists have.
QList<QList<std::pair<QString, SheetCellFormat>>> cells(const SheetTable &table)
{
    QList<QList<std::pair<QString, SheetCellFormat>>> out;
    for (const auto &row : table.rows) {
        QList<std::pair<QString, SheetCellFormat>> line;
        for (const SheetCell &cell : row)
            line.append({cell.text, table.formats().value(cell.format)});
        out.append(line);
    }
    return out;
}

} // namespace

// The same rows go through the window's model and export settings and through the core alone.
// Column widths and every cell must then match.
TEST(CallNumList, SavedTableIsTheWindowsExport)
{
    const MarcWorkListFile file =
        MarcWorkListFile::read(QStringLiteral(QUENDA_SOURCE_DIR "/examples/delivery_utf8.mrc"), true);
    ASSERT_GT(file.recordCount(), 0);
    QList<QStringList> rows;
    for (int i = 0; i < file.recordCount(); ++i)
        rows << CallNumList::marcRow(file, i, i + 1);

    WorkListModel model;
    TfrmCallNumPrint::setupModel(&model);
    model.appendRows(rows);
    const SheetTable window =
        SheetExport::tableFromModel(model, CallNumList::columnWidths(), TfrmCallNumPrint::exportSettings());
    const SheetTable core = CallNumList::savedTable(rows);

    EXPECT_EQ(core.columnWidths, window.columnWidths);
    EXPECT_EQ(cells(core), cells(window));
}

TEST(CallNumList, LabelFieldsAreTheCallNumberColumns)
{
    QStringList row;
    for (int c = 0; c < CallNumList::ColumnCount; ++c)
        row << QStringLiteral("c%1").arg(c);
    // With ColumnCount columns named c0, c1 and so on, the label fields are columns 6 to 11.
    EXPECT_EQ(CallNumList::labelFields(row), (QStringList{"c6", "c7", "c8", "c9", "c10", "c11"}));
    // A short row gives empty fields, never fewer.
    EXPECT_EQ(CallNumList::labelFields(row.mid(0, 8)), (QStringList{"c6", "c7", "", "", "", ""}));
}

namespace {

// Describes one record's holdings and the rows marcRows should make from them. name becomes the
// instance's test-name suffix.
struct CopyRowsCase {
    const char *name;
    QString holdings; // the 049 fields of the record, one per line; none when empty
    bool byCopies;
    // For each row: No, 별치기호, 권차번호, 복본, 등록번호.
    QList<QStringList> rows;
};

// Rows are numbered from 7, the start passed to marcRows, one per copy. Without $v the volume
// falls back to the 090 $c value 3. A $f in any holding fills the location of every row, and
// surrounding spaces are trimmed, as EM03 shows.
const QList<CopyRowsCase> copyRowsCases = {
    {"GroupsInOneFieldWithVolumes",
     "0 $lEM01$v1$cc.1$f아동$lEM02$v2$cc.2",
     true,
     {{"7", "아동", "1", "c.1", "EM01"}, {"8", "아동", "2", "c.2", "EM02"}}},
    {"OneFieldPerCopyWithoutVolumes",
     "0 $lEM01$cc.1\n0 $lEM02$cc.2$f참고\n0 $lEM03 $cc.3 ",
     true,
     {{"7", "참고", "3", "c.1", "EM01"}, {"8", "참고", "3", "c.2", "EM02"}, {"9", "참고", "3", "c.3", "EM03"}}},
    {"NoHoldingsIsOneRow", "", true, {{"7", "", "3", "", ""}}},
    {"HoldingsWithoutSubfieldsIsOneRow", "  ", true, {{"7", "", "3", "", ""}}},
    {"OneCopy", "  $lEM01$f아동", true, {{"7", "아동", "3", "", "EM01"}}},
    {"NotByCopiesTheFirstCopysValues", "0 $lEM01$v1$cc.1$lEM02$v2$cc.2", false, {{"7", "", "3", "c.1", "EM01"}}},
};

class CallNumListCopies : public testing::TestWithParam<CopyRowsCase>
{ };

TEST_P(CallNumListCopies, RowsOfARecord)
{
    const CopyRowsCase &c = GetParam();
    QList<testmarc::Field> fields = {{"020", "  $a9788936433598"}};
    if (!c.holdings.isEmpty()) {
        for (const QString &holding : c.holdings.split(QLatin1Char('\n')))
            fields.append({"049", holding});
    }
    fields += {{"090", "  $a813.7$b손66ㅇ$c3"}, {"245", "00$a아몬드 /$d손원평 지음"}};
    // Each case is checked with the record encoded in the Korean code page and in UTF-8, so
    // results must not depend on the encoding. SCOPED_TRACE reports which code page failed.
    for (const CodePage codePage : {CodePage(CodePage::Korean), CodePage::utf8()}) {
        SCOPED_TRACE(codePage.number());
        const MarcWorkListFile file =
            MarcWorkListFile::fromData(testmarc::bytesRecord(fields, codePage), codePage.isUtf8(), codePage);
        const QList<QStringList> rows = CallNumList::marcRows(file, 0, c.byCopies, 7);
        QList<QStringList> shown;
        for (const QStringList &row : rows) {
            using namespace CallNumList;
            ASSERT_EQ(row.size(), ColumnCount);
            // Every row carries the record's own values.
            EXPECT_EQ(row.mid(ColIsbn, 4), (QStringList{"9788936433598", "아몬드", "손원평 지음", ""}));
            EXPECT_EQ(row.mid(ColClass, 2), (QStringList{"813.7", "손66ㅇ"}));
            shown << QStringList{row[ColNo], row[ColLocation], row[ColVolume], row[ColCopy], row[ColRegNo]};
        }
        EXPECT_EQ(shown, c.rows);
    }
}

// Instances are named after each case, so a failure reads as
// Holdings/CallNumListCopies.RowsOfARecord/OneCopy.
INSTANTIATE_TEST_SUITE_P(Holdings, CallNumListCopies, testing::ValuesIn(copyRowsCases),
                         [](const testing::TestParamInfo<CopyRowsCase> &info) { return std::string(info.param.name); });

} // namespace
