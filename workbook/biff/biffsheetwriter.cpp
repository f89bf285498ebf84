/*
 * Writes a worksheet substream in one pass. It leaves zeroed slots in INDEX and patches them once
 * the positions they need are known. INDEX gets one slot for DEFCOLWIDTH and one per block of 32
 * rows. Each DBCELL's position in `out` is patched into its block's slot as that block is written.
 */
#include "biffsheetwriter.h"

#include "biffrecords.h"

#include <algorithm>

namespace {

constexpr size_t RowsPerBlock = 32;

quint16 u16At(const QByteArray &b, qsizetype at) { return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8)); }

// Offset of the DEFCOLWIDTH record within `head`, or -1.
qint64 defColWidthOffset(const QByteArray &head)
{
    qsizetype at = 0;
    // Steps from header to header through head using each record's length field.
    while (at + 4 <= head.size()) {
        if (u16At(head, at) == Biff::DefColWidth)
            return at;
        at += 4 + u16At(head, at + 2);
    }
    return -1;
}

} // namespace

QByteArray BiffSheetWriter::rowRecord(quint16 row, quint16 firstColumn, quint16 lastColumnPlusOne)
{
    BiffBuffer b;
    const qint64 at = b.begin(Biff::Row);
    b.u16(row);
    b.u16(firstColumn);
    b.u16(lastColumnPlusOne);
    b.u16(0x00FF); // default height
    b.u16(0);
    b.u16(0);
    b.u32(0x000F0100); // default row format XF 15, reserved bit set
    b.end(at);
    return b.data;
}

QByteArray BiffSheetWriter::dimensions(quint32 firstRow, quint32 lastRowPlusOne, quint16 firstColumn,
                                       quint16 lastColumnPlusOne)
{
    BiffBuffer b;
    const qint64 at = b.begin(Biff::Dimensions);
    b.u32(firstRow);
    b.u32(lastRowPlusOne);
    b.u16(firstColumn);
    b.u16(lastColumnPlusOne);
    b.u16(0);
    b.end(at);
    return b.data;
}

void BiffSheetWriter::write(BiffBuffer &out, const QByteArray &bof, const QByteArray &head,
                            const std::vector<Row> &rows, const QByteArray &tail)
{
    out.bytes(bof);
    // Rounds up, so 33 rows make two blocks and 0 rows make none.
    const size_t blocks = (rows.size() + RowsPerBlock - 1) / RowsPerBlock;
    const qint64 indexAt = out.begin(Biff::Index);
    out.u32(0);
    out.u32(rows.empty() ? 0 : rows.front().index);
    out.u32(rows.empty() ? 0 : rows.back().index + 1u);
    // This slot holds DEFCOLWIDTH's position and is patched after head is written; it stays 0 when
    // head has none.
    const qint64 defColWidthAt = out.pos();
    out.u32(0);
    const qint64 dbCellsAt = out.pos();
    out.zeros(int(4 * blocks));
    out.end(indexAt);

    const qint64 headStart = out.pos();
    out.bytes(head);
    const qint64 defCol = defColWidthOffset(head);
    if (defCol >= 0)
        BiffBuffer::patchU32(out.data, defColWidthAt, quint32(headStart + defCol));

    for (size_t block = 0; block < blocks; ++block) {
        const size_t first = block * RowsPerBlock;
        const size_t last = std::min(rows.size(), first + RowsPerBlock);
        const qint64 firstRowAt = out.pos();
        qint64 secondRowAt = -1;
        for (size_t r = first; r < last; ++r) {
            // The DBCELL offsets count from the second ROW record. In a one-row block they count
            // from the position just after that block's single ROW record.
            if (r == first + 1)
                secondRowAt = out.pos();
            out.bytes(rows[r].rowRecord);
        }
        if (secondRowAt < 0)
            secondRowAt = out.pos();
        std::vector<quint16> offsets;
        qint64 previous = secondRowAt;
        for (size_t r = first; r < last; ++r) {
            // A row without cells gets offset 0 and does not move the reference point.
            if (rows[r].cells.isEmpty()) {
                offsets.push_back(0);
                continue;
            }
            // Each offset is the distance from the previous row's cells, or from the reference
            // point for the first, capped at 65535.
            offsets.push_back(quint16(std::min<qint64>(0xFFFF, out.pos() - previous)));
            previous = out.pos();
            out.bytes(rows[r].cells);
        }
        const qint64 dbAt = out.begin(Biff::DbCell);
        // DBCELL starts with the distance back to the block's first ROW record.
        out.u32(quint32(dbAt - firstRowAt));
        for (quint16 o : offsets)
            out.u16(o);
        out.end(dbAt);
        BiffBuffer::patchU32(out.data, dbCellsAt + qint64(4 * block), quint32(dbAt));
    }
    out.bytes(tail);
}
