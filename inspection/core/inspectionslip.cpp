/*
 * Turns a list row into a printed slip. The row's cells are read by column index, and the ticked
 * item names become slots through SlipLayout, with fieldNames() as the code table. SlipPrinter
 * then prints the slots and cells together.
 */
#include "inspection/core/inspectionslip.h"

#include "inspection/core/inspectionlist.h"
#include "inspection/core/inspectionrows.h"
#include "slips/core/sliplayout.h"
#include "slips/core/slipprinter.h"

QStringList InspectionSlip::fieldNames()
{
    return {QStringLiteral("순번"),   QStringLiteral("ISBN"),     QStringLiteral("도서명"), QStringLiteral("저자"),
            QStringLiteral("출판사"), QStringLiteral("출판년도"), QStringLiteral("기타")};
}

QList<int> InspectionSlip::slotsFor(const QStringList &tickedFields)
{
    return SlipLayout::slotsFor(tickedFields, fieldNames());
}

QStringList InspectionSlip::cellsOf(const InspectionRows &rows, int row)
{
    QStringList cells;
    // One text per list column, so a cell's index is its field code.
    for (int c = 0; c < InspectionList::ColumnCount; ++c)
        cells << rows.cell(row, c);
    return cells;
}

bool InspectionSlip::print(SlipPrinter &printer, const InspectionRows &rows, int row, const QStringList &tickedFields,
                           QString *error)
{
    return print(printer, cellsOf(rows, row), tickedFields, error);
}

bool InspectionSlip::print(SlipPrinter &printer, const QStringList &cells, const QStringList &tickedFields,
                           QString *error)
{
    if (printer.printSlip(slotsFor(tickedFields), cells))
        return true;
    // The printer's error text is copied only when the caller passed a place for it.
    if (error)
        *error = printer.errorString();
    return false;
}
