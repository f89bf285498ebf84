#include "inspection/core/inspectionlist.h"

#include "worklists/sheetreader.h"
#include "worklists/worklistmodel.h"

namespace {

bool contains(const QString &outer, const QString &inner)
{
    return !inner.isEmpty() && outer.contains(inner);
}

} // namespace

QString KeepLettersAndDigits(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters beyond 16 bits (rare Chinese characters) come as surrogate pairs.
        char32_t code = text[i].unicode();
        qsizetype length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        if (QChar::isLetter(code) || QChar::category(code) == QChar::Number_DecimalDigit)
            kept += QStringView(text).mid(i, length);
        i += length - 1;
    }
    return kept;
}

QStringList InspectionList::columnTitles()
{
    return {QStringLiteral("순번"), QStringLiteral("ISBN"), QStringLiteral("도서명"),
            QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판년도")};
}

QList<int> InspectionList::columnWidths() { return {76, 133, 201, 111, 107, 92}; }

void InspectionList::setupModel(WorkListModel *model)
{
    model->setColumns(columnTitles());
    model->setColumnAlignment(ColNo, Qt::AlignCenter);
    model->setColumnAlignment(ColAuthor, Qt::AlignCenter);
    for (int c : {ColIsbn, ColTitle, ColPublisher, ColYear})
        model->setColumnAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
}

SheetExport::Settings InspectionList::exportSettings()
{
    SheetExport::Settings settings;
    settings.firstColumn = ColNo;
    settings.lastColumn = ColYear;
    // AdvGridExcelIO1ExportColumnFormat: the ISBN column as text cells, so no digit is lost.
    settings.exportColumnFormat = [](int gridColumn, int, int, int, const QString &) { return gridColumn == ColIsbn; };
    return settings;
}

int InspectionList::dataRowCount() const { return m_model->rowCountGrid() - 1; }

bool InspectionList::isMarked(int row) const
{
    return m_model->cellStyle(row, ColIsbn).background == markColour();
}

void InspectionList::mark(int row, const QString &isbn13)
{
    for (int c = 0; c < m_model->columnCountGrid(); ++c)
        m_model->setCellBackground(row, c, markColour());
    m_model->setCell(row, ColIsbn, isbn13);
}

void InspectionList::unmarkAll()
{
    for (int row = 1; row < m_model->rowCountGrid(); ++row) {
        for (int c = 0; c < m_model->columnCountGrid(); ++c)
            m_model->setCellBackground(row, c, unmarkedColour());
    }
}

void InspectionList::clear() { m_model->clearRows(); }

int InspectionList::findMatch(const QString &isbn13, const QString &title) const
{
    const QString isbn = isbn13.trimmed();
    const QString wanted = title.trimmed();
    const QString reduced = KeepLettersAndDigits(title);
    for (int row = 1; row < m_model->rowCountGrid(); ++row) {
        if (isMarked(row))
            continue;
        if (!isbn.isEmpty() && m_model->cell(row, ColIsbn).trimmed() == isbn)
            return row;
        const QString rowTitle = m_model->cell(row, ColTitle);
        if (!wanted.isEmpty() && rowTitle.trimmed() == wanted)
            return row;
        const QString rowReduced = KeepLettersAndDigits(rowTitle);
        if (contains(reduced, rowReduced) || contains(rowReduced, reduced))
            return row;
    }
    return 0;
}

bool InspectionList::appendSheet(const QString &path, QString *error)
{
    SheetReader reader;
    reader.setMaxColumns(ColumnCount);
    QList<QStringList> rows;
    int next = 1;   // sheet row 1 holds the titles
    const bool ok = reader.readFile(path, [&](int row, const QStringList &cells) {
        if (row < next)
            return true;
        for (; next < row; ++next)
            rows.append(QStringList(ColumnCount));
        QStringList cellsOfRow = cells.mid(0, ColumnCount);
        while (cellsOfRow.size() < ColumnCount)
            cellsOfRow.append(QString());
        rows.append(cellsOfRow);
        next = row + 1;
        return true;
    });
    m_model->appendRows(rows);
    if (!ok && error)
        *error = reader.errorString();
    return ok;
}
