#pragma once

#include "biffbuffer.h"

#include <vector>

// Lays out a worksheet substream: BOF, an INDEX pointing at every DBCELL, the records before the
// cells, the rows in blocks of 32 (ROW records, then their cells, then a DBCELL with the offsets
// inside the block), and the records after the cells, ending with EOF. Used for new sheets and for
// a sheet rebuilt with rows inserted.
class BiffSheetWriter
{
public:
    struct Row {
        quint16 index = 0;
        QByteArray rowRecord; // a whole ROW record, or empty when the row has none
        QByteArray cells; // its cell records (with STRING, SHRFMLA, ARRAY, TABLE after formulas)
    };

    // A ROW record for a row of default height whose cells span [first, last).
    static QByteArray rowRecord(quint16 row, quint16 firstColumn, quint16 lastColumnPlusOne);
    // DIMENSIONS for rows [firstRow, lastRowPlusOne) and columns [firstColumn, lastColumnPlusOne).
    static QByteArray dimensions(quint32 firstRow, quint32 lastRowPlusOne, quint16 firstColumn,
                                 quint16 lastColumnPlusOne);

    // `bof` is the sheet's BOF record, `head` the records between it (and INDEX) and the cells,
    // `tail` the records after the cells up to and including EOF. Rows must be ascending.
    static void write(BiffBuffer &out, const QByteArray &bof, const QByteArray &head, const std::vector<Row> &rows,
                      const QByteArray &tail);
};
