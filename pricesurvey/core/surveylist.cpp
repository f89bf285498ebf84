#include "surveylist.h"

#include "bookstorepages.h"
#include "sheetreader.h"
#include "worklistmodel.h"

namespace SurveyList {

QStringList columnTitles()
{
    return {QString(),
            QStringLiteral("순번"),
            QStringLiteral("ISBN"),
            QStringLiteral("정가"),
            QStringLiteral("도서명"),
            QStringLiteral("저자"),
            QStringLiteral("출판사"),
            QStringLiteral("출판년도"),
            QStringLiteral("수량"),
            QStringLiteral("판매상태"),
            QStringLiteral("상세보기"),
            QStringLiteral("검색결과")};
}

QList<int> columnWidths() { return {40, 64, 120, 100, 150, 130, 130, 64, 70, 70, 70, 64}; }

void setupModel(WorkListModel *model)
{
    const QColor yellow(0xFF, 0xFF, 0x00);
    const QColor moneyGreen(0xC0, 0xDC, 0xC0);
    model->setColumns(columnTitles());
    model->setCheckColumn(true);
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment alignments[ColumnCount] = {centre, centre, centre, right, left, centre, left, left, left, centre, left, centre};
    for (int c = 0; c < ColumnCount; ++c)
        model->setColumnAlignment(c, alignments[c]);
    model->setColumnBackground(BookstorePages::ColIsbn, yellow);
    model->setColumnBackground(BookstorePages::ColPrice, moneyGreen);
    model->setColumnBackground(BookstorePages::ColStatus, yellow);
    model->setButtonColumn(ViewColumn, QStringLiteral("VIEW"));
    model->setColumnBorder(ViewColumn, QColor(0x00, 0xFF, 0x00));
}

SheetExport::Settings exportSettings()
{
    SheetExport::Settings s;
    s.firstColumn = 1;
    s.exportColumnFormat = [](int gridColumn, int, int, int, const QString &) { return gridColumn == BookstorePages::ColIsbn; };
    return s;
}

int importSheet(WorkListModel *model, const QString &path, QString *error)
{
    SheetReader reader;
    reader.setMaxColumns(ImportedColumns);
    QList<QStringList> rows;
    const bool ok = reader.readFile(path, [&rows](int row, const QStringList &cells) {
        if (row == 0)
            return true;
        while (rows.size() < row - 1)
            rows << QStringList(ColumnCount);
        QStringList cellsOut(ColumnCount);
        for (int c = 0; c < ImportedColumns && c < cells.size(); ++c)
            cellsOut[FirstImportedColumn + c] = cells[c].trimmed();
        rows << cellsOut;
        return true;
    });
    model->appendRows(rows);
    if (!ok) {
        *error = reader.errorString();
        return -1;
    }
    return int(rows.size());
}

} // namespace SurveyList
