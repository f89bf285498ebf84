/*
 * Builds an Excel 97-2003 file holding one worksheet from a SheetTable and stores it in a compound
 * file as the stream "Workbook". workbookStream runs BiffSheetCells::build before it writes the
 * globals substream, because that call fills the shared BiffStyles and BiffStringTable, and the
 * globals' font, XF, palette and shared-string records come from those two objects. The globals
 * write a zero where the worksheet's stream offset belongs. Once they end, that zero is patched
 * with the current position, where the worksheet substream begins.
 */
#include "biffwriter.h"

#include "biffrecords.h"

#include "biffsheetcells.h"
#include "biffsstwriter.h"
#include "workbook/cfb/cfbwriter.h"

namespace {

constexpr int DefaultXfs = 16; // 15 style XFs and the default cell XF 15

// Returns the body of one XF record. writeGlobals asks for the cell form only for the last of the
// DefaultXfs defaults, index 15, and for the style form for indexes 0 to 14.
QByteArray styleXf(bool cellXf)
{
    BiffBuffer x;
    x.u16(0);
    x.u16(0);
    x.u16(cellXf ? 0x0001 : 0xFFF5);
    x.u8(0x20);
    x.u8(0);
    x.u8(0);
    x.u8(cellXf ? 0x00 : 0xF4);
    x.u32(0);
    x.u32(0);
    x.u16(64 | (65 << 7));
    return x.data;
}

// Writes the globals from BOF to EOF in a fixed order: code page, window, date system, fonts, XFs,
// style, optional palette, the one sheet entry, then the shared strings and their index.
// boundSheetPos receives the position of the sheet's 32-bit offset field.
void writeGlobals(BiffBuffer &out, BiffStyles &styles, const BiffStringTable &strings, const QString &sheetName,
                  qint64 *boundSheetPos)
{
    out.bytes(BiffWriter::bofRecord(0x0005));
    BiffBuffer cp;
    cp.u16(1200); // texts are UTF-16
    out.record(Biff::CodePage, cp.data);
    BiffBuffer w1;
    for (quint16 v : {quint16(0x0168), quint16(0x001E), quint16(0x3A98), quint16(0x2328), quint16(0x0038), quint16(0),
                      quint16(0), quint16(1), quint16(0x0258)})
        w1.u16(v); // sheet 1 current, first shown, one sheet selected
    out.record(Biff::Window1, w1.data);
    out.record(Biff::Date1904, QByteArray(2, '\0'));
    const QByteArray font = BiffStyles::defaultFontData();
    // The count of 4 matches the 4 passed to the BiffStyles constructor in workbookStream.
    for (int i = 0; i < 4; ++i)
        out.record(Biff::Font, font);
    out.bytes(styles.newFontRecords());
    for (int i = 0; i < DefaultXfs; ++i)
        out.record(Biff::Xf, styleXf(i == DefaultXfs - 1));
    out.bytes(styles.newXfRecords());
    BiffBuffer style;
    style.u16(0x8000); // built-in style "Normal" on XF 0
    style.u8(0);
    style.u8(0xFF);
    out.record(Biff::Style, style.data);
    if (styles.paletteChanged())
        out.bytes(styles.paletteRecord());
    // The worksheet's offset is unknown until the globals are complete, so a zero goes in and its
    // position is kept for workbookStream to patch.
    const qint64 bs = out.begin(Biff::BoundSheet);
    *boundSheetPos = out.pos();
    out.u32(0);
    out.u8(0); // visible
    out.u8(0); // worksheet
    out.shortString(sheetName);
    out.end(bs);

    BiffSstWriter sst(out);
    sst.beginSst(strings.references(), quint32(strings.strings().size()));
    for (const QString &s : strings.strings())
        sst.add(s);
    sst.finish();
    BiffSstWriter::writeExtSst(out, sst.starts());
    out.bytes(BiffWriter::eofRecord());
}

} // namespace

// Returns a whole record, header included: the record id, a length of 16, then 16 bytes of body
// made of four 16-bit and two 32-bit fields.
QByteArray BiffWriter::bofRecord(quint16 type)
{
    BiffBuffer b;
    b.u16(Biff::Bof);
    b.u16(16);
    b.u16(0x0600);
    b.u16(type);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);
    return b.data;
}

QByteArray BiffWriter::eofRecord() { return QByteArray("\x0A\x00\x00\x00", 4); }

QByteArray BiffWriter::window2Record(bool selected)
{
    BiffBuffer b;
    const qint64 at = b.begin(Biff::Window2);
    b.u16(selected ? 0x06B6 : 0x00B6); // grid, headers, zeros, outline symbols; selected and shown
    b.u16(0);
    b.u16(0);
    b.u16(64);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.end(at);
    return b.data;
}

// Only grows a stream. One of 4096 bytes or more is left as it is, since the mini stream takes
// only streams below that size.
void BiffWriter::padStream(QByteArray &stream)
{
    if (stream.size() < qsizetype(4096))
        stream.append(4096 - stream.size(), '\0');
}

QByteArray BiffWriter::workbookStream(const SheetTable &table, const QString &sheetName)
{
    BiffStyles styles(BiffStyles::defaultPalette(), true, 4, DefaultXfs, BiffStyles::defaultFontData());
    BiffStringTable strings;
    // Must come before writeGlobals, because it fills styles and strings, which the globals then
    // write out.
    const BiffSheetCells::Result cells = BiffSheetCells::build(table, styles, strings);

    BiffBuffer out;
    // Only a capacity guess of 140 bytes per row plus 8192; the buffer still grows past it.
    out.data.reserve(qsizetype(table.rows.size()) * 140 + 8192);
    qint64 boundSheetPos = 0;
    writeGlobals(out, styles, strings, sheetName, &boundSheetPos);
    // out.pos() now lies just past the globals' EOF, which is where the worksheet substream
    // written below starts.
    BiffBuffer::patchU32(out.data, boundSheetPos, quint32(out.pos()));

    QByteArray head = BiffSheetCells::columnRecords(table.columnWidths, 15);
    // The row limit is one past the last built row's index: 0 with no rows, 10 when the last row
    // has index 9. This assumes the rows are in ascending order.
    head += BiffSheetWriter::dimensions(0, cells.rows.empty() ? 0 : cells.rows.back().index + 1u, 0,
                                        cells.lastColumnPlusOne);
    BiffBuffer tail;
    tail.bytes(window2Record(true));
    const qint64 sel = tail.begin(Biff::Selection);
    tail.u8(3);
    tail.u16(0);
    tail.u16(0);
    tail.u16(0);
    tail.u16(1);
    tail.u16(0);
    tail.u16(0);
    tail.u8(0);
    tail.u8(0);
    tail.end(sel);
    tail.bytes(eofRecord());
    BiffSheetWriter::write(out, bofRecord(0x0010), head, cells.rows, tail.data);
    padStream(out.data);
    return std::move(out.data);
}

QByteArray BiffWriter::workbookFile(const SheetTable &table, const QString &sheetName)
{
    CfbWriter cfb;
    cfb.addStream(QStringLiteral("Workbook"), workbookStream(table, sheetName));
    return cfb.build();
}
