#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// The slip list's columns: the delivery list as the slip window shows and imports it. The print
// order list names the same seven fields, and an item's field code is its column.
class SlipColumns
{
public:
    enum Column { SlipNumber = 0, Isbn, Title, StockNumber, Customer, Extra1, Extra2, ColumnCount };

    // "간지번호", "ISBN", "도서명", "재고번호", "주문처", "기타1", "기타2": grid headers, sheet
    // titles and print order items alike.
    static QStringList titles();
    static QList<int> widths();
    static QList<Qt::Alignment> alignments();

    // The search keys in the combo box's order ("ISBN" first) and the column each one searches;
    // a key that is none of them searches column 0.
    static QStringList keyNames();
    static int keyColumn(const QString &keyName);

    // The format help panel's example rows (columns 기타1 and 기타2 empty).
    static QList<QStringList> exampleRows();
};
