// The call-number list core against the window: quenda-batch saves the list through the core alone,
// so what it writes must be what the window's export writes for the same rows.
#include "callnumprintwindow.h"
#include "labels/callnumlist/callnumlist.h"
#include "labels/callnumlist/marcworklistfile.h"
#include "worklistgrid.h"
#include "worklistmodel.h"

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
    const SheetTable window = SheetExport::tableFromModel(model, CallNumList::columnWidths(), TfrmCallNumPrint::exportSettings());
    const SheetTable core = CallNumList::savedTable(rows);

    EXPECT_EQ(core.columnWidths, window.columnWidths);
    EXPECT_EQ(cells(core), cells(window));
}

TEST(CallNumList, LabelFieldsAreTheCallNumberColumns)
{
    QStringList row;
    for (int c = 0; c < CallNumList::ColumnCount; ++c)
        row << QStringLiteral("c%1").arg(c);
    EXPECT_EQ(CallNumList::labelFields(row),
              (QStringList{"c6", "c7", "c8", "c9", "c10", "c11"}));
    // A short row gives empty fields, never fewer.
    EXPECT_EQ(CallNumList::labelFields(row.mid(0, 8)), (QStringList{"c6", "c7", "", "", "", ""}));
}
