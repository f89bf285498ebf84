/*
 * Turns a table's cells into BIFF8 cell records and its column widths into COLINFO records. build
 * maps each table format to an XF once. It then writes each row into a buffer sized for its worst
 * case, adding text cells to the shared string table as it goes. It returns only the rows that got
 * records, each with a ROW record from BiffSheetWriter, along with the widest column seen.
 */
#include "biffsheetcells.h"

#include "biffrecords.h"

#include <cmath>
#include <cstring>

namespace {

// Writes a cell record's header and its row, column and XF; returns where its value goes.
char *cellHeader(char *p, quint16 id, quint16 length, quint16 row, quint16 column, quint16 xf)
{
    // Each of the five values is written little-endian. The length counts only the data after the
    // 4-byte header, for example 6 for BLANK.
    const quint16 v[5] = {id, length, row, column, xf};
    for (quint16 x : v) {
        *p++ = char(x & 0xFF);
        *p++ = char(x >> 8);
    }
    return p;
}

char *putU32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        *p++ = char((v >> (8 * i)) & 0xFF);
    return p;
}

} // namespace

quint32 BiffStringTable::add(const QString &text)
{
    // Counts every reference, repeats included, while the list holds each distinct text once.
    ++m_references;
    const auto found = m_index.constFind(text);
    if (found != m_index.constEnd())
        return *found;
    // New indices follow the strings already in the workbook. With base 5, the first new text gets
    // 5 and the second gets 6.
    const quint32 index = m_base + quint32(m_strings.size());
    m_strings << text;
    m_index.insert(text, index);
    return index;
}

BiffSheetCells::Result BiffSheetCells::build(const SheetTable &table, BiffStyles &styles, BiffStringTable &strings)
{
    Result result;
    std::vector<quint16> xfOf;
    for (const SheetCellFormat &f : table.formats())
        xfOf.push_back(styles.xfFor(f));
    result.rows.reserve(table.rows.size());
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto &cells = table.rows[r];
        const auto row = quint16(r);
        // Room for the largest record of every cell (NUMBER, 18 bytes), trimmed afterwards.
        QByteArray bytes(qsizetype(cells.size()) * 18, Qt::Uninitialized);
        char *p = bytes.data();
        int first = -1;
        int last = -1;
        // Columns from 256 on are dropped, since a BIFF8 sheet has 256 columns.
        for (size_t c = 0; c < cells.size() && c < 256; ++c) {
            const SheetCell &cell = cells[c];
            // xfOf is indexed by the table's format number; a format past its end falls back to
            // entry 0.
            const quint16 xf = xfOf[cell.format < xfOf.size() ? cell.format : 0];
            const auto column = quint16(c);
            if (cell.text.isEmpty()) {
                // An empty cell with format 0 writes nothing. With any other format it becomes a
                // BLANK, so the formatting is kept.
                if (cell.format == 0)
                    continue;
                p = cellHeader(p, Biff::Blank, 6, row, column, xf);
            } else if (const auto number = table.numberValue(cell)) {
                const double v = *number;
                // An RK with bit 1 set holds a signed integer shifted left by 2, so 7 becomes
                // 0x1E. The 2^29 bound keeps the value in that range; values like 0.5 or 1e9 go to
                // NUMBER instead.
                if (v == std::floor(v) && std::fabs(v) < (1 << 29)) {
                    p = cellHeader(p, Biff::Rk, 10, row, column, xf);
                    p = putU32(p, (quint32(qint32(v)) << 2) | 2);
                } else {
                    p = cellHeader(p, Biff::Number, 14, row, column, xf);
                    quint64 bits;
                    std::memcpy(&bits, &v, sizeof bits);
                    // The double's bits are written low word first, which gives the 8-byte
                    // little-endian value.
                    p = putU32(putU32(p, quint32(bits)), quint32(bits >> 32));
                }
            } else {
                p = cellHeader(p, Biff::LabelSst, 10, row, column, xf);
                p = putU32(p, strings.add(cell.text));
            }
            if (first < 0)
                first = int(c);
            last = int(c);
        }
        // The buffer is cut to what was written. A row with no records is left out of the result,
        // and its strings were never added.
        bytes.truncate(p - bytes.data());
        if (first < 0)
            continue;
        result.lastColumnPlusOne = std::max(result.lastColumnPlusOne, quint16(last + 1));
        result.rows.push_back(
            {row, BiffSheetWriter::rowRecord(row, quint16(first), quint16(last + 1)), std::move(bytes)});
    }
    return result;
}

quint16 BiffSheetCells::widthUnits(int px)
{
    // Converts pixels to 1/256 of a character. 75 px gives 70 * 256 / 7 = 2560, which is 10
    // characters. The result is clamped to 0..65280.
    return quint16(std::clamp(std::lround((px - 5) * 256.0 / 7.0), 0L, 255L * 256));
}

QByteArray BiffSheetCells::columnRecords(const QList<int> &widthsPx, quint16 xf)
{
    BiffBuffer b;
    const qint64 d = b.begin(Biff::DefColWidth);
    b.u16(8);
    b.end(d);
    for (int c = 0; c < widthsPx.size() && c < 256; ++c) {
        // A column with no width keeps the default and gets no COLINFO.
        if (widthsPx[c] <= 0)
            continue;
        const qint64 at = b.begin(Biff::ColInfo);
        b.u16(quint16(c));
        b.u16(quint16(c));
        b.u16(widthUnits(widthsPx[c]));
        b.u16(xf);
        b.u16(0x0002); // user-set width
        b.u16(0);
        b.end(at);
    }
    return b.data;
}
