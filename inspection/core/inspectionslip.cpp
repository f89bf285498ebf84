#include "inspection/core/inspectionslip.h"

#include "inspection/core/inspectionlist.h"
#include "slips/sliplayout.h"
#include "slips/slipprinter.h"
#include "worklists/worklistmodel.h"

QStringList InspectionSlip::fieldNames()
{
    return {QStringLiteral("순번"), QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("저자"),
            QStringLiteral("출판사"), QStringLiteral("출판년도"), QStringLiteral("기타")};
}

QList<int> InspectionSlip::slotsFor(const QStringList &tickedFields)
{
    return SlipLayout::slotsFor(tickedFields, fieldNames());
}

QStringList InspectionSlip::cellsOf(const WorkListModel &model, int row)
{
    QStringList cells;
    for (int c = 0; c < InspectionList::ColumnCount; ++c)
        cells << model.cell(row, c);
    return cells;
}

bool InspectionSlip::print(SlipPrinter &printer, const WorkListModel &model, int row, const QStringList &tickedFields,
                           QString *error)
{
    if (printer.printSlip(slotsFor(tickedFields), cellsOf(model, row)))
        return true;
    if (error)
        *error = printer.errorString();
    return false;
}
