#include "inspection/core/inspectionslip.h"

#include "inspection/core/inspectionlist.h"
#include "worklists/worklistmodel.h"

QStringList InspectionSlip::fieldNames()
{
    return {QStringLiteral("순번"), QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("저자"),
            QStringLiteral("출판사"), QStringLiteral("출판년도"), QStringLiteral("기타")};
}

QList<int> InspectionSlip::slotsFor(const QStringList &tickedFields)
{
    const QStringList names = fieldNames();
    QList<int> fieldSlots;
    for (const QString &field : tickedFields) {
        const int code = int(names.indexOf(field));
        if (code >= 0)
            fieldSlots << code;
    }
    while (fieldSlots.size() < 7)
        fieldSlots << -1;
    return fieldSlots;
}

QStringList InspectionSlip::cellsOf(const WorkListModel &model, int row)
{
    QStringList cells;
    for (int c = 0; c < InspectionList::ColumnCount; ++c)
        cells << model.cell(row, c);
    return cells;
}

// SLIP PRINTING PENDING: the shared slip layout and printer are not in this tree yet; until they
// are, no slip is printed and the caller reports why.
bool InspectionSlip::print(const WorkListModel &model, int row, const QStringList &tickedFields, QString *error)
{
    Q_UNUSED(model);
    Q_UNUSED(row);
    Q_UNUSED(tickedFields);
    if (error)
        *error = QStringLiteral("slip printing is not available in this build");
    return false;
}
