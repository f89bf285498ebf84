/*
 * Rewrites a BIFF8 Workbook stream with a table added, then rebuilds the compound file around it.
 * The cells are built first, so the fonts, XFs and strings they need are known before output
 * starts. The globals are then copied record by record: new records go after the last existing
 * ones, and fields that depend on counts or positions are patched. Sheets follow in their old
 * order. Each one's BOUNDSHEET position is patched once its new offset is known, and absolute
 * positions inside copied sheets are shifted by how far the sheet moved.
 */
#include "biffworkbookupdate.h"

#include "biffrecords.h"
#include "biffsheetcells.h"
#include "biffsheetinsert.h"
#include "biffworkbookscan.h"
#include "biffsstwriter.h"
#include "biffwriter.h"
#include "workbook/cfb/cfbreader.h"
#include "workbook/cfb/cfbwriter.h"
#include "workbook/sheeterrors.h"

#include <array>

namespace {

// Where a sheet's new position goes in the output, per sheet.
using Fields = std::vector<qint64>;

// CRC of XF data, as the XFCRC record checks it (polynomial 0xAF, most significant bit first).
quint32 xfCrc(const QList<QByteArray> &xfs)
{
    // Lookup table for a CRC that takes one byte at a time, built once. Entry i is i placed in the
    // top byte and shifted left 8 times, with the XOR applied on each carry.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 v = i << 24;
            for (int b = 0; b < 8; ++b)
                v = (v & 0x80000000u) ? (v << 1) ^ 0xAFu : v << 1;
            t[i] = v;
        }
        return t;
    }();
    quint32 crc = 0;
    for (const QByteArray &x : xfs)
        for (const char c : x)
            crc = (crc << 8) ^ table[((crc >> 24) ^ uchar(c)) & 0xFF];
    return crc;
}

void appendRecord(BiffBuffer &out, quint16 type, const QByteArray &data)
{
    out.u16(type);
    out.u16(quint16(data.size()));
    out.bytes(data);
}

// A worksheet substream that holds the table alone.
void writeSheet(BiffBuffer &out, const SheetTable &table, const BiffSheetCells::Result &cells, bool selected)
{
    // Column records, then a DIMENSIONS record covering rows up to one past the last row index (a
    // last row of 9 gives 10) and columns up to lastColumnPlusOne.
    QByteArray head = BiffSheetCells::columnRecords(table.columnWidths, 15);
    head += BiffSheetWriter::dimensions(0, cells.rows.empty() ? 0 : cells.rows.back().index + 1u, 0,
                                        cells.lastColumnPlusOne);
    BiffSheetWriter::write(out, BiffWriter::bofRecord(Biff::BofWorksheet), head, cells.rows,
                           BiffWriter::window2Record(selected) + BiffWriter::eofRecord());
}

} // namespace

bool BiffWorkbookUpdate::update(const QByteArray &file, const SheetTable &table, const QString &targetName,
                                QByteArray *result, QString *error, bool replace)
{
    CfbReader cfb;
    if (!cfb.open(file)) {
        *error = SheetErrors::existingNotWritable(cfb.errorString());
        return false;
    }
    QByteArray stream;
    if (!cfb.hasStream(QStringLiteral("Workbook")) || !cfb.readStream(QStringLiteral("Workbook"), &stream)) {
        *error = SheetErrors::existingNotXls();
        return false;
    }

    BiffWorkbookScan book;
    if (!book.scan(stream, targetName, error))
        return false;
    const auto &globals = book.globals;
    auto &sheets = book.sheets;
    const int target = book.target;
    const int insertedRows = int(table.rows.size());

    // --- new styles, strings and cells
    BiffStyles styles(book.palette, false, book.fontCount, book.xfCount, book.baseFont);
    BiffStringTable strings(book.uniqueStrings);
    // Building the cells here, before any output, fills styles and strings with the records that
    // the globals loop must write.
    const BiffSheetCells::Result cells = BiffSheetCells::build(table, styles, strings);
    // Every XF, old then new, in record order, for XFCRC.
    const QList<QByteArray> xfData = book.xfData + styles.newXfData();
    const bool adding = target < 0;

    // --- globals out
    BiffBuffer out;
    out.data.reserve(stream.size() + qsizetype(table.rows.size()) * 140 + 8192);
    qint64 newSheetField = -1;
    Fields boundSheetFields;
    std::vector<BiffSstWriter::Start> allStarts;
    bool sstWritten = false;
    // The new strings' starts go after the old ones, so allStarts follows the table's string
    // order, as EXTSST needs.
    auto writeNewStrings = [&](BiffSstWriter &sst) {
        for (const QString &s : strings.strings())
            sst.add(s);
        sst.finish();
        allStarts.insert(allStarts.end(), sst.starts().begin(), sst.starts().end());
    };
    for (size_t i = 0; i < globals.size(); ++i) {
        const BiffWorkbookScan::Record &r = globals[i];
        QByteArray data = r.data;
        if (r.type == Biff::Sst && r.offset == book.sstAt) {
            // The table's records as they were, with the counts raised and the new strings after them.
            const qint64 delta = out.pos() - book.sstAt;
            const QByteArray original = stream.mid(book.sstAt, book.sstEnd - book.sstAt);
            const qint64 at = out.pos();
            out.bytes(original);
            // The total count at data offset 0 and the unique count at 4 are each raised by what
            // the new strings add.
            BiffBuffer::patchU32(out.data, at + 4, Cfb::getU32(original.constData() + 4) + strings.references());
            BiffBuffer::patchU32(out.data, at + 8, book.uniqueStrings + quint32(strings.strings().size()));
            for (const auto &s : book.stringStarts)
                allStarts.push_back({quint32(s.streamPos + delta), s.recordOffset});
            // The CONTINUE records were copied as part of original, so they are skipped here; i
            // ends on the table's last record.
            while (i + 1 < globals.size() && globals[i + 1].offset < book.sstEnd)
                ++i;
            if (!strings.strings().isEmpty()) {
                BiffSstWriter sst(out);
                // This is that last record's header in the copy. Its data ends at the end of the
                // buffer, as resume requires.
                sst.resume(at + (globals[i].offset - book.sstAt));
                writeNewStrings(sst);
            }
            sstWritten = true;
            continue;
        }
        // An EXTSST after the table is rebuilt over all starts. One that comes before the table is
        // copied unchanged.
        if (r.type == Biff::ExtSst && sstWritten) {
            BiffSstWriter::writeExtSst(out, allStarts);
            continue;
        }
        // With no table in the workbook, a new SST and EXTSST go in front of the globals EOF, and
        // the EOF is then written below as usual.
        if (r.type == Biff::Eof && !sstWritten && !strings.strings().isEmpty()) {
            BiffSstWriter sst(out);
            sst.beginSst(strings.references(), quint32(strings.strings().size()));
            writeNewStrings(sst);
            BiffSstWriter::writeExtSst(out, allStarts);
        }
        if (r.type == Biff::Window1 && data.size() >= 16) {
            Cfb::putU16(data.data() + 10, 0); // sheet 1 current and first shown, one sheet selected
            Cfb::putU16(data.data() + 12, 0);
            Cfb::putU16(data.data() + 14, 1);
        } else if (r.type == Biff::XfCrc && data.size() >= 20) {
            Cfb::putU16(data.data() + 14, quint16(xfData.size()));
            Cfb::putU32(data.data() + 16, xfCrc(xfData));
        } else if (r.type == Biff::TabId && adding) {
            quint16 next = 0;
            for (qsizetype k = 0; k + 1 < data.size(); k += 2)
                next = std::max(next, Cfb::getU16(data.constData() + k));
            // Appends one more tab id, one past the largest: ids 1, 2, 3 get a 4.
            data.append(char((next + 1) & 0xFF)).append(char((next + 1) >> 8));
        } else if (r.type == Biff::SupBook && adding && data.size() == 4 &&
                   Cfb::getU16(data.constData() + 2) == 0x0401) {
            Cfb::putU16(data.data(), quint16(Cfb::getU16(data.constData()) + 1)); // this workbook's sheet count
        }
        // Only the first sheets.size() BOUNDSHEETs of at least 8 bytes count. This is the same
        // test the scan used, so entry k here is sheets[k].
        const bool sheetEntry = r.type == Biff::BoundSheet && r.data.size() >= 8 && boundSheetFields.size() < sheets.size();
        if (sheetEntry && replace && int(boundSheetFields.size()) == target)
            data[5] = 0; // a worksheet now, whatever kind of sheet it was
        const qint64 at = out.pos();
        appendRecord(out, r.type, data);
        if (sheetEntry)
            boundSheetFields.push_back(at + 4);
        // New fonts and XFs follow the last existing ones, so existing indices do not change.
        if (int(i) == book.lastFont)
            out.bytes(styles.newFontRecords());
        if (int(i) == book.lastXf)
            out.bytes(styles.newXfRecords());
        if (int(i) == book.lastSheet && adding) {
            const qint64 bs = out.begin(Biff::BoundSheet);
            // The position stays 0 until the new sheet has been written after the others.
            newSheetField = out.pos();
            out.u32(0);
            out.u8(0);
            out.u8(0);
            out.shortString(targetName);
            out.end(bs);
        }
    }

    // --- the sheets, in their order
    for (size_t k = 0; k < sheets.size(); ++k) {
        const BiffWorkbookScan::Sheet &s = sheets[k];
        const qint64 at = out.pos();
        // Each sheet's position is known only once the globals are out, so it is patched as the
        // sheet is written.
        BiffBuffer::patchU32(out.data, boundSheetFields[k], quint32(at));
        if (int(k) == target && replace) {
            writeSheet(out, table, cells, k == 0);
            continue;
        }
        if (int(k) == target) {
            if (!BiffSheetInsert::write(out, stream, s.position, s.end, cells, insertedRows, k == 0, error))
                return false;
            continue;
        }
        // A plain copy; only the absolute positions inside it need changing.
        out.bytes(stream.mid(s.position, s.end - s.position));
        // INDEX points with absolute positions; the top-level WINDOW2 carries the selection.
        Biff::RecordReader r(out.data, at);
        int depth = 0;
        const qint64 delta = at - s.position;
        while (r.next()) {
            if (r.type() == Biff::Bof)
                ++depth;
            else if (r.type() == Biff::Eof && --depth == 0)
                break;
            // Depth 1 is the sheet's own records. Records of embedded substreams are left as they
            // are.
            if (depth != 1)
                continue;
            const qint64 d = r.offset() + 4;
            if (r.type() == Biff::Index && r.data().size() >= 16) {
                // From byte 16 on, INDEX holds one 4-byte position per entry, each shifted by
                // delta. The field at 12 is shifted only when it is non-zero.
                for (qsizetype p = 16; p + 4 <= r.data().size(); p += 4)
                    BiffBuffer::patchU32(out.data, d + p, quint32(Cfb::getU32(out.data.constData() + d + p) + delta));
                if (Cfb::getU32(out.data.constData() + d + 12) != 0)
                    BiffBuffer::patchU32(out.data, d + 12, quint32(Cfb::getU32(out.data.constData() + d + 12) + delta));
            } else if (r.type() == Biff::Window2 && r.data().size() >= 2 && s.kind == 0) {
                // For worksheets only: the first sheet gets the 0x0600 bits set in its flags and
                // every other sheet gets them cleared, to match WINDOW1's choice of sheet 1.
                const quint16 flags = Cfb::getU16(out.data.constData() + d);
                BiffBuffer::patchU16(out.data, d, k == 0 ? (flags | 0x0600) : (flags & ~0x0600));
            }
        }
    }
    // The new sheet goes last and is not selected.
    if (adding) {
        BiffBuffer::patchU32(out.data, newSheetField, quint32(out.pos()));
        writeSheet(out, table, cells, false);
    }
    BiffWriter::padStream(out.data);

    // --- the compound file: every other storage and stream as it was
    CfbWriter writer;
    // Entries are added in the reader's order. The Workbook stream is matched ignoring case and
    // replaced by the new data.
    for (const CfbReader::Entry &e : cfb.entries()) {
        if (e.type == Cfb::ObjectType::Storage) {
            writer.addStorage(e.path);
        } else if (e.type == Cfb::ObjectType::Stream) {
            if (e.path.compare(QStringLiteral("Workbook"), Qt::CaseInsensitive) == 0) {
                writer.addStream(e.path, out.data);
                continue;
            }
            QByteArray data;
            if (!cfb.readStream(e, &data)) {
                *error = SheetErrors::existingDamaged(cfb.errorString());
                return false;
            }
            writer.addStream(e.path, data);
        }
    }
    *result = writer.build();
    return true;
}
