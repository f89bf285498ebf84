/*
 * Copies a worksheet substream record by record while moving every row it names down by `shift`,
 * so new rows can sit above the old ones. The walk sorts records into the sheet's BOF, the records
 * before the first cell (head), the cells grouped by row, and the records after them (tail).
 * INDEX, DBCELL and DIMENSIONS are dropped, and records of nested substreams are copied unchanged.
 * Afterwards the new and the moved rows are joined, a fresh DIMENSIONS is added to head, and
 * BiffSheetWriter lays out the result with a new INDEX and new DBCELLs.
 */
#include "biffsheetinsert.h"

#include "biffformulashift.h"
#include "biffrecords.h"
#include "workbook/cfb/cfbformat.h"
#include "workbook/sheeterrors.h"

#include <map>

namespace {

constexpr int LastRow = 0xFFFF;

// Offset of the range list of a DV record: after its flags, four strings and two formulas; -1 when
// the record is shorter than they say.
qsizetype dvRangesAt(const QByteArray &d)
{
    // The data starts after 4 bytes of flags. Each string has a 2-byte count and an option byte
    // whose bit 0 means two bytes per character, so a 5-character compressed string moves `at` by
    // 8.
    qsizetype at = 4;
    for (int s = 0; s < 4; ++s) {
        if (at + 3 > d.size())
            return -1;
        const int cch = Cfb::getU16(d.constData() + at);
        at += 3 + qsizetype(cch) * ((d[at + 2] & 1) ? 2 : 1);
    }
    // Each formula has a 2-byte token size and two more bytes before its tokens.
    for (int f = 0; f < 2; ++f) {
        if (at + 4 > d.size())
            return -1;
        at += 4 + Cfb::getU16(d.constData() + at);
    }
    // There must be room for the 2-byte range count at the returned offset.
    return at + 2 <= d.size() ? at : -1;
}

bool isCell(quint16 t)
{
    switch (t) {
    case Biff::Blank:
    case Biff::MulBlank:
    case Biff::Number:
    case Biff::Rk:
    case Biff::MulRk:
    case Biff::LabelSst:
    case Biff::Label:
    case Biff::RString:
    case Biff::BoolErr:
    case Biff::Formula: return true;
    default: return false;
    }
}

bool followsFormula(quint16 t)
{
    return t == Biff::String || t == Biff::ShrFmla || t == Biff::Array || t == Biff::Table;
}

// Clamps at row 65535, so row 65530 shifted by 10 stays at 65535 rather than wrapping to a low
// row.
void shiftRow(char *p, int shift) { Cfb::putU16(p, quint16(std::min(LastRow, Cfb::getU16(p) + shift))); }

// A range [first, last] of rows at p and p+2, left alone when it is a whole column.
void shiftRange(char *p, int shift)
{
    // Rows 0..65535 cover every row, and such a range must keep covering all of them after the
    // shift.
    if (Cfb::getU16(p) == 0 && Cfb::getU16(p + 2) == LastRow)
        return;
    shiftRow(p, shift);
    shiftRow(p + 2, shift);
}

// Moves the rows the record names; `data` is the record's data.
void shiftRecord(quint16 type, QByteArray &data, int shift)
{
    char *d = data.data();
    const qsizetype n = data.size();
    switch (type) {
    case Biff::MergeCells: {
        if (n < 2)
            return;
        const int count = Cfb::getU16(d);
        // Each loop checks that a whole entry lies inside the data, so a count larger than the
        // record shifts only the entries present.
        for (int i = 0; i < count && 2 + 8 * (i + 1) <= n; ++i)
            shiftRange(d + 2 + 8 * i, shift);
        return;
    }
    case Biff::Hlink:
        if (n >= 8)
            shiftRange(d, shift);
        return;
    case Biff::HlinkTooltip:
        if (n >= 10)
            shiftRange(d + 2, shift);
        return;
    case Biff::Note:
        if (n >= 2)
            shiftRow(d, shift);
        return;
    case Biff::Selection: {
        if (n < 9)
            return;
        // The active cell's row is at offset 1 and the range count at 7, followed by 6-byte ranges
        // whose first four bytes are the rows.
        shiftRow(d + 1, shift);
        const int count = Cfb::getU16(d + 7);
        for (int i = 0; i < count && 9 + 6 * (i + 1) <= n; ++i)
            shiftRange(d + 9 + 6 * i, shift);
        return;
    }
    case Biff::CfHeader: {
        if (n < 14)
            return;
        // CFHEADER has its bounding range at offset 4 and its count at 12, followed by 8-byte
        // ranges.
        shiftRange(d + 4, shift);
        const int count = Cfb::getU16(d + 12);
        for (int i = 0; i < count && 14 + 8 * (i + 1) <= n; ++i)
            shiftRange(d + 14 + 8 * i, shift);
        return;
    }
    case Biff::Dv: {
        const qsizetype at = dvRangesAt(data);
        if (at < 0)
            return;
        const int count = Cfb::getU16(d + at);
        for (int i = 0; i < count && at + 2 + 8 * (i + 1) <= n; ++i)
            shiftRange(d + at + 2 + 8 * i, shift);
        return;
    }
    case Biff::Formula:
        // The token size is capped at what the record holds, so references inside the tokens are
        // moved without reading past the data.
        if (n >= 22) {
            shiftRow(d, shift);
            const int cce = std::min<int>(Cfb::getU16(d + 20), int(n - 22));
            BiffFormulaShift::shiftRows(d + 22, cce, shift);
        }
        return;
    case Biff::ShrFmla:
        if (n >= 10) {
            // SHRFMLA and ARRAY name their range first; their token sizes sit at offsets 8 and 12.
            shiftRange(d, shift);
            BiffFormulaShift::shiftRows(d + 10, std::min<int>(Cfb::getU16(d + 8), int(n - 10)), shift);
        }
        return;
    case Biff::Array:
        if (n >= 14) {
            shiftRange(d, shift);
            BiffFormulaShift::shiftRows(d + 14, std::min<int>(Cfb::getU16(d + 12), int(n - 14)), shift);
        }
        return;
    case Biff::Table:
        if (n >= 16) {
            shiftRange(d, shift);
            shiftRow(d + 8, shift);
            shiftRow(d + 12, shift);
        }
        return;
    default:
        // Every other cell record, and ROW, begins with its row number.
        if ((isCell(type) || type == Biff::Row) && n >= 2)
            shiftRow(d, shift);
    }
}

void appendRecord(QByteArray &out, quint16 type, const QByteArray &data)
{
    char h[4];
    Cfb::putU16(h, type);
    // The length field is 16 bits; each record passed in was read with a 16-bit length and keeps
    // its size through shifting.
    Cfb::putU16(h + 2, quint16(data.size()));
    out.append(h, 4);
    out.append(data);
}

} // namespace

bool BiffSheetInsert::write(BiffBuffer &out, const QByteArray &stream, qsizetype begin, qsizetype end,
                            const BiffSheetCells::Result &newRows, int shift, bool selected, QString *error)
{
    QByteArray bof, head, tail;
    std::map<int, BiffSheetWriter::Row> rows;
    int lastCellRow = -1;
    int firstColumn = 0xFFFF, lastColumn = -1;
    bool seenCells = false;
    int depth = 0;
    // Reading a copy cut at `end` means no record past the substream is read.
    const QByteArray bounded = stream.left(end);
    Biff::RecordReader reader(bounded, begin);
    while (reader.next()) {
        const quint16 type = reader.type();
        QByteArray data = reader.data().toByteArray();
        // depth counts open BOFs. Depth 1 is this sheet's own level, and its BOF goes into `bof`
        // rather than head.
        if (type == Biff::Bof) {
            ++depth;
            if (depth == 1) {
                appendRecord(bof, type, data);
                continue;
            }
        }
        // These records hold offsets and bounds that change with the new layout, so the writer
        // makes them again.
        if (depth == 1 && (type == Biff::Index || type == Biff::DbCell || type == Biff::Dimensions))
            continue;
        // STRING, SHRFMLA, ARRAY and TABLE after a cell go with that cell's row; before any cell
        // they are handled as ordinary records.
        if (depth == 1 && (isCell(type) || type == Biff::Row || (followsFormula(type) && lastCellRow >= 0))) {
            seenCells = true;
            // The new row is checked before shifting, because shiftRow clamps at 65535 and would
            // hide the overflow; row 65530 with shift 10 gives 65540 and fails. STRING has no row
            // field and is not checked.
            if (data.size() >= 2 && type != Biff::String) {
                const int row = Cfb::getU16(data.constData()) + shift;
                if (row > LastRow && (isCell(type) || type == Biff::Row)) {
                    *error = SheetErrors::sheetTooLong("65,536");
                    return false;
                }
            }
            shiftRecord(type, data, shift);
            // Trailing records are filed under the row of the cell before them, and lastCellRow
            // already holds that row shifted.
            const int row = type == Biff::String || followsFormula(type) ? lastCellRow : Cfb::getU16(data.constData());
            BiffSheetWriter::Row &r = rows[row];
            r.index = quint16(row);
            // A row's ROW record is kept apart from its cells, because the writer puts all ROW
            // records of a block before their cells.
            if (type == Biff::Row) {
                appendRecord(r.rowRecord, type, data);
            } else {
                appendRecord(r.cells, type, data);
                if (isCell(type)) {
                    lastCellRow = row;
                    // The column is at offset 2. MULRK and MULBLANK end with their last column, so
                    // their whole span widens the bounds.
                    const int c = data.size() >= 4 ? Cfb::getU16(data.constData() + 2) : 0;
                    int last = c;
                    if ((type == Biff::MulRk || type == Biff::MulBlank) && data.size() >= 6)
                        last = Cfb::getU16(data.constData() + data.size() - 2);
                    firstColumn = std::min(firstColumn, c);
                    lastColumn = std::max(lastColumn, last);
                }
            }
            continue;
        }
        if (depth == 1 && type == Biff::Window2 && data.size() >= 2) {
            quint16 flags = Cfb::getU16(data.constData());
            // Both 0x0600 bits are set or cleared together to match `selected`.
            flags = selected ? (flags | 0x0600) : (flags & ~0x0600);
            Cfb::putU16(data.data(), flags);
        }
        if (depth == 1)
            shiftRecord(type, data, shift);
        // Once a cell has been seen, every non-cell record goes to tail and is written after all
        // the rows.
        appendRecord(seenCells ? tail : head, type, data);
        // Only the EOF that closes depth 1 ends the walk; nested EOFs just lower the depth.
        if (type == Biff::Eof && --depth == 0)
            break;
    }
    if (reader.hasError()) {
        *error = reader.errorString();
        return false;
    }
    // New rows come first. Their indices are below `shift`, while the old rows were moved to
    // `shift` or above and the map keeps them sorted, so the list stays ascending as the writer
    // requires.
    std::vector<BiffSheetWriter::Row> all = newRows.rows;
    all.reserve(all.size() + rows.size());
    for (auto &entry : rows)
        all.push_back(std::move(entry.second));
    // New rows start at column 0, so any new cell widens the column bounds from 0.
    if (newRows.lastColumnPlusOne > 0) {
        firstColumn = 0;
        lastColumn = std::max(lastColumn, newRows.lastColumnPlusOne - 1);
    }
    // With no cells at all, the columns become 0 to 1.
    if (lastColumn < 0)
        firstColumn = lastColumn = 0;
    head += BiffSheetWriter::dimensions(all.empty() ? 0 : all.front().index, all.empty() ? 0 : all.back().index + 1u,
                                        quint16(firstColumn), quint16(lastColumn + 1));
    BiffSheetWriter::write(out, bof, head, all, tail);
    return true;
}
