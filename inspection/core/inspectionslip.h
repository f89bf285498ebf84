#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class InspectionRows;
class SlipPrinter;

// The inspection window's slip: the separator slip's layout with this window's field codes.
class InspectionSlip
{
public:
    // The print order list's items in their first order; an item's place is its field code, the
    // grid column it prints. 기타 (6) is no column of the list and prints an empty line.
    static QStringList fieldNames();
    // The field slots of a slip from the ticked items, top first.
    static QList<int> slotsFor(const QStringList &tickedFields);
    // The texts a slip of the row prints from, by field code.
    static QStringList cellsOf(const InspectionRows &rows, int row);

    // Prints the row's slip through the printer. False with `error` when it did not reach the
    // printer or the file.
    static bool print(SlipPrinter &printer, const InspectionRows &rows, int row, const QStringList &tickedFields,
                      QString *error);
    // The same from the texts of a row, by field code.
    static bool print(SlipPrinter &printer, const QStringList &cells, const QStringList &tickedFields,
                      QString *error);
};
