/*
 * Gives the fixture its two helpers that need the workbook writer and the grid. load writes a
 * header of the six column titles and the given rows into a workbook in the test folder, then
 * imports it. markedRows lists the grid rows the window reports as marked.
 */
#include "inspectionfixture.h"

#include "workbook/sheetfilewriter.h"
#include "worklists/worklistgrid.h"

int InspectionWindowTest::load(const QList<QStringList> &rows, const QString &name)
{
    SheetTable table;
    std::vector<SheetCell> header;
    for (const QString &title : InspectionList::columnTitles())
        header.push_back({title, 0});
    table.rows.push_back(header);
    for (const QStringList &row : rows) {
        std::vector<SheetCell> cells;
        for (const QString &text : row)
            cells.push_back({text, 0});
        table.rows.push_back(cells);
    }
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QString error;
    EXPECT_TRUE(SheetFileWriter::write(path, table, &error)) << error.toStdString();
    return window->importSheet(path);
}

QList<int> InspectionWindowTest::markedRows() const
{
    QList<int> marked;
    // Row 0 is the header, so list rows are numbered from 1.
    for (int row = 1; row < window->grid()->rowCount(); ++row) {
        if (window->list().isMarked(row))
            marked << row;
    }
    return marked;
}
