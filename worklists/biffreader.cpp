/*
 * Opens a compound file, rejects encrypted packages and older workbook streams, then reads the
 * global records and the first worksheet substream of the BIFF8 Workbook stream. Cell records are
 * collected as text into a CellTable by row and column, with numbers shown as dates or numbers
 * according to their format. Only after the substream ends are the rows handed to the caller in
 * row order. A damaged cell record stops reading, but rows read before it are still delivered
 * before the error is reported.
 */
#include "biffreader.h"

#include "biffglobals.h"
#include "celltext.h"
#include "cfbreader.h"
#include "sheeterrors.h"

#include <cstring>
#include <vector>

using namespace Biff;

namespace {

constexpr int MaxRows = 65536;     // BIFF8 row indexes are 16 bits
constexpr int MaxColumns = 256;

// Cell texts of one worksheet, gathered by row: BIFF8 keeps cells in row blocks, but nothing
// forces a writer to keep them in order.
class CellTable
{
public:
    // A maxColumns of zero or less means the BIFF8 limit of 256; larger values are cut to that
    // limit.
    CellTable(const BiffGlobals &globals, int maxColumns)
        : m_globals(globals), m_maxColumns(maxColumns > 0 ? qMin(maxColumns, MaxColumns) : MaxColumns)
    {
    }

    // Cells past the row or column limit and empty texts are dropped; a later record for the same
    // cell overwrites the earlier one.
    void setText(int row, int col, const QString &raw)
    {
        if (row >= MaxRows || col >= m_maxColumns || raw.isEmpty())
            return;
        if (std::size_t(row) >= m_rows.size())
            m_rows.resize(std::size_t(row) + 1);
        QStringList &cells = m_rows[std::size_t(row)];
        if (cells.size() <= col)
            cells.resize(col + 1);
        cells[col] = CellText::trimmed(raw);
        // m_used always has as many entries as m_rows and marks rows that received at least one
        // text; rows added only as filler stay unused.
        m_used.resize(m_rows.size());
        m_used[std::size_t(row)] = true;
    }
    void setNumber(int row, int col, int xf, double v)
    {
        // The cell's format index decides whether the number is shown as a date, in the workbook's
        // 1900 or 1904 date system.
        setText(row, col, m_globals.isDate(xf) ? CellText::fromDate(v, m_globals.date1904) : CellText::fromNumber(v));
    }
    int rowCount() const { return int(m_rows.size()); }
    // Valid only for rows below rowCount().
    bool used(int row) const { return m_used[std::size_t(row)]; }
    const QStringList &row(int row) const { return m_rows[std::size_t(row)]; }

private:
    const BiffGlobals &m_globals;
    int m_maxColumns;
    std::vector<QStringList> m_rows;
    std::vector<bool> m_used;
};

// Decodes an RK number: with bit 1 set the high 30 bits are a signed integer, otherwise they are
// the top bits of a double; bit 0 divides the result by 100. 0x0000000B gives 2 / 100 = 0.02.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;   // the high 30 bits of a double
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// Reads the cell records of one worksheet substream into the table. Returns an empty text when the
// substream ends properly, else what went wrong.
QString readCells(RecordReader &records, const BiffGlobals &globals, CellTable &table)
{
    int depth = 0;   // embedded chart substreams have BOF/EOF pairs of their own
    int pendingRow = -1, pendingCol = -1;   // a FORMULA whose text result follows in STRING
    while (records.next()) {
        const QByteArrayView d = records.data();
        const char *p = d.data();
        const quint16 type = records.type();
        if (type == Bof) {
            ++depth;
            continue;
        }
        // The EOF at depth 0 ends the worksheet itself; others close embedded substreams.
        if (type == Eof) {
            if (depth-- == 0)
                return {};
            continue;
        }
        // Records inside embedded substreams are skipped.
        if (depth > 0)
            continue;
        // A FORMULA's text result comes in the STRING record after it (and its formula parts).
        if (type != String && type != ShrFmla && type != Array && type != Table)
            pendingRow = -1;
        // Cell records start with row, column and format index; records too short for them read 0,
        // and each case checks its own length.
        const int row = d.size() >= 4 ? Cfb::getU16(p) : 0;
        const int col = d.size() >= 4 ? Cfb::getU16(p + 2) : 0;
        const int xf = d.size() >= 6 ? Cfb::getU16(p + 4) : 0;
        auto tooShort = [&](qsizetype need) { return d.size() < need; };
        auto where = [&] {
            return QStringLiteral("셀 레코드 0x%1, 위치 %2").arg(type, 4, 16, QLatin1Char('0')).arg(records.offset());
        };
        switch (type) {
        // The 4-byte index into the shared string table sits at offset 6; an index past the table
        // is an error.
        case LabelSst: {
            if (tooShort(10))
                return where();
            const quint32 index = Cfb::getU32(p + 6);
            if (index >= quint32(globals.sst.size()))
                return QStringLiteral("공유 문자열 %1이(가) 없습니다, 위치 %2").arg(index).arg(records.offset());
            table.setText(row, col, globals.sst[qsizetype(index)]);
            break;
        }
        case Label:
        case RString: {
            // The text may continue in CONTINUE records, which takeContinued joins; it follows the
            // 6 bytes of row, column and format.
            RecordCursor c(records.takeContinued());
            QString text;
            if (!c.skip(6) || !c.readString(&text))
                return where();
            table.setText(row, col, text);
            break;
        }
        case Number:
            // 6 bytes of cell address plus an 8-byte double.
            if (tooShort(14))
                return where();
            table.setNumber(row, col, xf, Cfb::getF64(p + 6));
            break;
        case Rk:
            if (tooShort(10))
                return where();
            table.setNumber(row, col, xf, rkValue(Cfb::getU32(p + 6)));
            break;
        case MulRk: {
            // Row, first column, then 6 bytes per cell (format index and RK) and a 2-byte last
            // column, so 18 bytes hold two cells in consecutive columns.
            if (tooShort(6) || (d.size() - 6) % 6 != 0)
                return where();
            const int count = int((d.size() - 6) / 6);
            for (int i = 0; i < count; ++i) {
                const char *cell = p + 4 + 6 * i;
                table.setNumber(row, col + i, Cfb::getU16(cell), rkValue(Cfb::getU32(cell + 2)));
            }
            break;
        }
        case BoolErr:
            if (tooShort(8))
                return where();
            // Byte 7 says whether byte 6 is an error code or a boolean.
            table.setText(row, col, p[7] ? CellText::fromErrorCode(quint8(p[6])) : CellText::fromBool(p[6] != 0));
            break;
        case Formula: {
            if (tooShort(20))
                return where();
            // Bytes 12 and 13 both set to 0xFF mark a non-numeric result whose kind is in byte 6;
            // anything else is a double at offset 6.
            if (quint8(p[12]) != 0xFF || quint8(p[13]) != 0xFF) {
                table.setNumber(row, col, xf, Cfb::getF64(p + 6));
                break;
            }
            switch (quint8(p[6])) {
            case 0: pendingRow = row; pendingCol = col; break;   // the text follows in STRING
            case 1: table.setText(row, col, CellText::fromBool(p[8] != 0)); break;
            case 2: table.setText(row, col, CellText::fromErrorCode(quint8(p[8]))); break;
            default: break;                                      // an empty text
            }
            break;
        }
        case String: {
            RecordCursor c(records.takeContinued());
            QString text;
            if (!c.readString(&text))
                return where();
            // A STRING with no pending FORMULA is read and ignored.
            if (pendingRow >= 0)
                table.setText(pendingRow, pendingCol, text);
            pendingRow = -1;
            break;
        }
        default:
            break;
        }
    }
    if (records.hasError())
        return records.errorString();
    return {};   // a substream without its EOF: what was read stands
}

} // namespace

// Keeps the message for errorString-style reporting and returns false, so each failure path is a
// single return.
bool BiffReader::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool BiffReader::read(const QByteArray &file, int maxColumns, const SheetReader::SizeHandler &onSize,
                      const SheetReader::RowHandler &onRow)
{
    CfbReader cfb;
    if (!cfb.open(file))
        return fail(cfb.errorString());
    if (cfb.hasStream(QStringLiteral("EncryptedPackage")) || cfb.hasStream(QStringLiteral("EncryptionInfo")))
        return fail(SheetErrors::passwordProtected());   // an encrypted .xlsx wrapped in a compound file
    QByteArray stream;
    // Only a 'Workbook' stream is read; a 'Book' stream alone is reported as the older format.
    if (!cfb.hasStream(QStringLiteral("Workbook")))
        return fail(cfb.hasStream(QStringLiteral("Book")) ? SheetErrors::oldFormat() : SheetErrors::notWorkbook());
    if (!cfb.readStream(QStringLiteral("Workbook"), &stream))
        return fail(cfb.errorString());
    return readWorkbookStream(stream, maxColumns, onSize, onRow);
}

bool BiffReader::readWorkbookStream(const QByteArray &stream, int maxColumns, const SheetReader::SizeHandler &onSize,
                                    const SheetReader::RowHandler &onRow)
{
    BiffGlobals globals;
    if (!globals.read(stream))
        return fail(globals.errorString());
    const BiffGlobals::Sheet *sheet = nullptr;
    for (const BiffGlobals::Sheet &s : globals.sheets) {
        // The first sheet of kind 0 is read; sheets of other kinds are passed over.
        if (s.kind == 0) {
            sheet = &s;
            break;
        }
    }
    if (!sheet)
        return fail(SheetErrors::noWorksheet());

    // The sheet's offset from the globals must point at its BOF record in the stream.
    RecordReader records(stream, qsizetype(sheet->offset));
    if (!records.next() || records.type() != Bof)
        return fail(SheetErrors::damaged(QStringLiteral("시트 '%1'의 시작, 위치 %2").arg(sheet->name).arg(sheet->offset)));
    CellTable table(globals, maxColumns);
    const QString fault = readCells(records, globals, table);

    // onSize gets the highest row index plus one, counting rows without text, before any row is
    // delivered.
    if (onSize)
        onSize(table.rowCount());
    // Only rows holding text are delivered, in row order; onRow returning false stops delivery.
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.used(r) && !onRow(r, table.row(r)))
            break;
    }
    // A fault found while reading cells is reported after the rows read before it have been
    // delivered.
    if (!fault.isEmpty())
        return fail(SheetErrors::damaged(fault));
    return true;
}
