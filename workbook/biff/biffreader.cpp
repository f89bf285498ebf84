#include "biffreader.h"

#include "biffglobals.h"
#include "workbook/celltext.h"
#include "workbook/cfb/cfbreader.h"
#include "workbook/sheeterrors.h"

#include <cstring>
#include <vector>

using namespace Biff;

namespace {

constexpr int MaxRows = 65536; // BIFF8 row indexes are 16 bits
constexpr int MaxColumns = 256;

// Cell texts of one worksheet, handed out row by row. BIFF8 writers put cells in row order (in
// blocks closed by a DBCELL record): when a cell of a later row comes, the rows before it are
// complete and go out, and their memory is given back. A cell that comes after its row went out
// (a writer that broke the order) goes out as a row of its own after the last one.
class CellTable
{
public:
    CellTable(const BiffGlobals &globals, int maxColumns, const SheetReader::RowHandler &onRow)
        : m_globals(globals), m_maxColumns(maxColumns > 0 ? qMin(maxColumns, MaxColumns) : MaxColumns), m_onRow(onRow)
    { }

    void setText(int row, int col, const QString &raw)
    {
        if (row >= MaxRows || col >= m_maxColumns || raw.isEmpty() || m_stopped)
            return;
        if (row > m_last && m_last >= 0)
            flush(); // rows come in order: the ones before are complete
        if (row <= m_lastEmitted)
            row = m_lastEmitted + 1;
        if (std::size_t(row) >= m_rows.size())
            m_rows.resize(std::size_t(row) + 1);
        QStringList &cells = m_rows[std::size_t(row)];
        if (cells.size() <= col)
            cells.resize(col + 1);
        cells[col] = CellText::trimmed(raw);
        m_first = qMin(m_first, row);
        m_last = qMax(m_last, row);
    }
    void setNumber(int row, int col, int xf, double v)
    {
        setText(row, col, CellText::fromNumberAs(m_globals.shape(xf), v, m_globals.date1904));
    }
    // Hands out the rows gathered so far. False once the handler asked to stop.
    bool flush()
    {
        for (int r = m_first; r <= m_last && !m_stopped; ++r) {
            QStringList &cells = m_rows[std::size_t(r)];
            if (cells.isEmpty())
                continue;
            m_stopped = !m_onRow(r, cells);
            m_lastEmitted = r;
            cells = QStringList();
        }
        m_first = MaxRows;
        m_last = -1;
        return !m_stopped;
    }

private:
    const BiffGlobals &m_globals;
    int m_maxColumns;
    const SheetReader::RowHandler &m_onRow;
    std::vector<QStringList> m_rows;
    int m_first = MaxRows, m_last = -1, m_lastEmitted = -1;
    bool m_stopped = false;
};

double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32; // the high 30 bits of a double
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// Reads the cell records of one worksheet substream into the table. Returns an empty text when the
// substream ends properly, else what went wrong.
QString readCells(RecordReader &records, const BiffGlobals &globals, CellTable &table,
                  const SheetReader::SizeHandler &onSize)
{
    bool sized = false;
    int depth = 0; // embedded chart substreams have BOF/EOF pairs of their own
    int pendingRow = -1, pendingCol = -1; // a FORMULA whose text result follows in STRING
    while (records.next()) {
        const QByteArrayView d = records.data();
        const char *p = d.data();
        const quint16 type = records.type();
        if (type == Bof) {
            ++depth;
            continue;
        }
        if (type == Eof) {
            if (depth-- == 0)
                return {};
            continue;
        }
        if (depth > 0)
            continue;
        // A FORMULA's text result comes in the STRING record after it (and its formula parts).
        if (type != String && type != ShrFmla && type != Array && type != Table)
            pendingRow = -1;
        const int row = d.size() >= 4 ? Cfb::getU16(p) : 0;
        const int col = d.size() >= 4 ? Cfb::getU16(p + 2) : 0;
        const int xf = d.size() >= 6 ? Cfb::getU16(p + 4) : 0;
        auto tooShort = [&](qsizetype need) { return d.size() < need; };
        auto where = [&] {
            return QStringLiteral("셀 레코드 0x%1, 위치 %2").arg(type, 4, 16, QLatin1Char('0')).arg(records.offset());
        };
        switch (type) {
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
            RecordCursor c(records.takeContinued());
            QString text;
            if (!c.skip(6) || !c.readString(&text))
                return where();
            table.setText(row, col, text);
            break;
        }
        case Number:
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
            table.setText(row, col, p[7] ? CellText::fromErrorCode(quint8(p[6])) : CellText::fromBool(p[6] != 0));
            break;
        case Formula: {
            if (tooShort(20))
                return where();
            if (quint8(p[12]) != 0xFF || quint8(p[13]) != 0xFF) {
                table.setNumber(row, col, xf, Cfb::getF64(p + 6));
                break;
            }
            switch (quint8(p[6])) {
            case 0:
                pendingRow = row;
                pendingCol = col;
                break; // the text follows in STRING
            case 1: table.setText(row, col, CellText::fromBool(p[8] != 0)); break;
            case 2: table.setText(row, col, CellText::fromErrorCode(quint8(p[8]))); break;
            default: break; // an empty text
            }
            break;
        }
        case DbCell:
            if (!table.flush())
                return {};
            break;
        case Dimensions:
            // rwMac: one past the last row holding a cell; a hint for progress only.
            if (!sized && onSize && d.size() >= 8)
                onSize(int(qMin<quint32>(Cfb::getU32(p + 4), MaxRows)));
            sized = true;
            break;
        case String: {
            RecordCursor c(records.takeContinued());
            QString text;
            if (!c.readString(&text))
                return where();
            if (pendingRow >= 0)
                table.setText(pendingRow, pendingCol, text);
            pendingRow = -1;
            break;
        }
        default: break;
        }
    }
    if (records.hasError())
        return records.errorString();
    return {}; // a substream without its EOF: what was read stands
}

} // namespace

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
        return fail(SheetErrors::passwordProtected()); // an encrypted .xlsx wrapped in a compound file
    QByteArray stream;
    if (!cfb.hasStream(QStringLiteral("Workbook")))
        return fail(cfb.hasStream(QStringLiteral("Book")) ? SheetErrors::oldFormat() : SheetErrors::notWorkbook());
    if (!cfb.readStreamShared(QStringLiteral("Workbook"), &stream))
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
        if (s.kind == 0) {
            sheet = &s;
            break;
        }
    }
    if (!sheet)
        return fail(SheetErrors::noWorksheet());

    RecordReader records(stream, qsizetype(sheet->offset));
    if (!records.next() || records.type() != Bof)
        return fail(
            SheetErrors::damaged(QStringLiteral("시트 '%1'의 시작, 위치 %2").arg(sheet->name).arg(sheet->offset)));
    CellTable table(globals, maxColumns, onRow);
    const QString fault = readCells(records, globals, table, onSize);
    table.flush();
    if (!fault.isEmpty())
        return fail(SheetErrors::damaged(fault));
    return true;
}
