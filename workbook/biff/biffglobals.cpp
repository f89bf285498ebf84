/*
 * Reads the workbook-globals substream of a BIFF8 stream into BiffGlobals. It checks the leading
 * BOF for BIFF8, then walks the records up to EOF. Along the way it collects number formats, the
 * format index of each XF, the 1904 date flag, the sheet entries and the shared-string table.
 * Number shapes are worked out only after the loop, when every FORMAT is known, so an XF may name
 * a format recorded after it. Each failure stores its message through fail() and returns false.
 */
#include "biffglobals.h"

#include "workbook/celltext.h"
#include "workbook/cfb/cfbformat.h"
#include "workbook/sheeterrors.h"

using namespace Biff;

bool BiffGlobals::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool BiffGlobals::read(const QByteArray &stream)
{
    RecordReader records(stream);
    const quint16 first = records.peekType();
    // Peeking first separates a stream that is no workbook from a damaged one: a read error counts
    // as damage only after a BOF type was seen.
    if (first != Bof && first != Bof2 && first != Bof3 && first != Bof4)
        return fail(SheetErrors::notWorkbook());
    if (!records.next())
        return fail(records.hasError() ? SheetErrors::damaged(records.errorString()) : SheetErrors::notWorkbook());
    if (records.type() == Bof2 || records.type() == Bof3 || records.type() == Bof4)
        return fail(SheetErrors::oldFormat());
    if (records.type() != Bof || records.data().size() < 4)
        return fail(SheetErrors::notWorkbook());
    const quint16 version = Cfb::getU16(records.data().data());
    // BIFF5, and any version below BIFF8, is reported as an old format; higher values are read as
    // BIFF8.
    if (version == VersionBiff5 || version < VersionBiff8)
        return fail(SheetErrors::oldFormat());

    QHash<int, QString> formats;
    std::vector<quint16> xfFormat;
    while (records.next()) {
        const QByteArrayView d = records.data();
        switch (records.type()) {
        case FilePass: return fail(SheetErrors::passwordProtected());
        // The flag holds only when the word is exactly 1; a short record leaves it false.
        case Date1904: date1904 = d.size() >= 2 && Cfb::getU16(d.data()) == 1; break;
        case Format: {
            RecordCursor c(d);
            quint16 id;
            QString code;
            if (c.readU16(&id) && c.readString(&code))
                formats.insert(id, code);
            break;
        }
        case Xf:
            if (d.size() >= 4)
                xfFormat.push_back(Cfb::getU16(d.data() + 2));
            break;
        case BoundSheet: {
            RecordCursor c(d);
            Sheet sheet;
            quint8 state;
            // BOUNDSHEET data is the BOF offset, a visibility state that is read and dropped, the
            // sheet kind, then the name.
            if (!c.readU32(&sheet.offset) || !c.readU8(&state) || !c.readU8(&sheet.kind) ||
                !c.readString(&sheet.name, 1))
                return fail(SheetErrors::damaged(QStringLiteral("시트 목록, 위치 %1").arg(records.offset())));
            sheets.append(sheet);
            break;
        }
        case Sst:
            if (!readSst(records))
                return false;
            break;
        default: break;
        }
        // Checked after the switch, so the EOF record itself ends the globals; the sheet
        // substreams after it are left to the caller.
        if (records.type() == Eof)
            break;
    }
    if (records.hasError())
        return fail(SheetErrors::damaged(records.errorString()));

    xfShape.resize(xfFormat.size());
    for (std::size_t i = 0; i < xfFormat.size(); ++i)
        xfShape[i] = CellText::numberShape(xfFormat[i], formats.value(xfFormat[i]));
    return true;
}

bool BiffGlobals::readSst(RecordReader &records)
{
    const qsizetype at = records.offset();
    // The table can exceed one record's data, so it is read with its CONTINUE records joined.
    RecordCursor c(records.takeContinued());
    quint32 total, unique;
    if (!c.readU32(&total) || !c.readU32(&unique))
        return fail(SheetErrors::damaged(QStringLiteral("공유 문자열 표, 위치 %1").arg(at)));
    // Every string takes at least three bytes; a count beyond that is not believed.
    sst.reserve(qsizetype(qMin<qint64>(unique, c.remaining() / 3)));
    // Reading stops at unique strings or at the end of the data, whichever comes first, so a short
    // table is kept with fewer strings than announced; total is not used.
    while (quint32(sst.size()) < unique && !c.atEnd()) {
        QString s;
        if (!c.readString(&s))
            return fail(SheetErrors::damaged(QStringLiteral("공유 문자열 %1, 위치 %2").arg(sst.size()).arg(at)));
        sst.append(s);
    }
    return true;
}
