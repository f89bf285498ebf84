/*
 * Reads the globals substream of an existing workbook stream and works out what an update needs
 * from it. scan keeps every globals record up to the first EOF and refuses non-BIFF8 or encrypted
 * streams. It then walks those records once to count fonts and XFs, load the palette, list the
 * sheets and find the SST, and remembers the last FONT, XF and BOUNDSHEET, after which new records
 * may go. Finally it measures each sheet's substream and scans the shared string table for string
 * starts.
 */
#include "biffworkbookscan.h"

#include "biffrecords.h"
#include "biffsstscan.h"
#include "biffstyles.h"
#include "workbook/cfb/cfbformat.h"
#include "workbook/sheeterrors.h"

namespace {

QString nameOf(const QByteArray &data)
{
    // BOUNDSHEET data holds the stream position in bytes 0-3, the kind in byte 5, the name length
    // at 6, an option byte at 7 and the characters from 8. Data that is too short gives an empty
    // name.
    if (data.size() < 8)
        return {};
    const int cch = uchar(data[6]);
    const bool wide = data[7] & 1;
    const char *p = data.constData() + 8;
    if (8 + cch * (wide ? 2 : 1) > data.size())
        return {};
    if (!wide)
        return QString::fromLatin1(p, cch);
    QString s;
    for (int i = 0; i < cch; ++i)
        s += QChar(Cfb::getU16(p + 2 * i));
    return s;
}

// End of the substream that starts at `begin`: after the EOF that closes its BOF.
qsizetype substreamEnd(const QByteArray &stream, qsizetype begin)
{
    Biff::RecordReader r(stream, begin);
    // depth counts nested BOF/EOF pairs, so the EOF of an embedded substream does not end the
    // sheet. The result is -1 when the records run out first.
    int depth = 0;
    while (r.next()) {
        if (r.type() == Biff::Bof)
            ++depth;
        else if (r.type() == Biff::Eof && --depth == 0)
            return r.offset() + 4 + r.data().size();
    }
    return -1;
}

} // namespace

bool BiffWorkbookScan::scan(const QByteArray &stream, const QString &targetName, QString *error)
{
    // --- the globals substream
    Biff::RecordReader reader(stream);
    while (reader.next()) {
        globals.push_back({reader.type(), reader.offset(), reader.data().toByteArray()});
        // Only the first record is checked: it must be a BIFF8 BOF for the globals.
        if (globals.size() == 1 &&
            (reader.type() != Biff::Bof || reader.data().size() < 4 ||
             Cfb::getU16(reader.data().data()) != Biff::VersionBiff8 ||
             Cfb::getU16(reader.data().data() + 2) != Biff::BofGlobals)) {
            *error = SheetErrors::existingNotXls();
            return false;
        }
        // FILEPASS means the rest of the stream is encrypted.
        if (reader.type() == Biff::FilePass) {
            *error = SheetErrors::existingLocked();
            return false;
        }
        if (reader.type() == Biff::Eof)
            break;
    }
    // A stream that ends before an EOF counts as damaged.
    if (globals.empty() || globals.back().type != Biff::Eof) {
        *error = SheetErrors::existingDamaged(reader.errorString());
        return false;
    }

    palette = BiffStyles::defaultPalette();
    for (size_t i = 0; i < globals.size(); ++i) {
        const Record &r = globals[i];
        if (r.type == Biff::Font) {
            if (fontCount++ == 0)
                baseFont = r.data;
            lastFont = int(i);
        } else if (r.type == Biff::Xf) {
            ++xfCount;
            xfData << r.data;
            lastXf = int(i);
        } else if (r.type == Biff::Palette && r.data.size() >= 2) {
            // The number of entries read is the declared count, capped by the bytes present and by
            // the 56 slots.
            const int n = std::min<int>(Cfb::getU16(r.data.constData()), int((r.data.size() - 2) / 4));
            for (int k = 0; k < n && k < palette.size(); ++k) {
                const char *p = r.data.constData() + 2 + 4 * k;
                palette[k] = qRgb(uchar(p[0]), uchar(p[1]), uchar(p[2]));
            }
        } else if (r.type == Biff::BoundSheet && r.data.size() >= 8) {
            sheets.push_back({qsizetype(Cfb::getU32(r.data.constData())), quint8(r.data[5]), nameOf(r.data)});
            // Only worksheets can match. The comparison ignores case, and the first match wins.
            if (sheets.back().kind == 0 && target < 0 &&
                sheets.back().name.compare(targetName, Qt::CaseInsensitive) == 0)
                target = int(sheets.size()) - 1;
            lastSheet = int(i);
        } else if (r.type == Biff::Sst && sstAt < 0) {
            sstAt = r.offset;
        }
    }
    if (lastFont < 0 || lastXf < 0 || lastSheet < 0) {
        *error = SheetErrors::existingDamaged(QStringLiteral("글꼴, 서식 또는 시트가 없습니다"));
        return false;
    }
    for (Sheet &s : sheets) {
        // A position of 0, or one past the stream, fails like a substream that never closes.
        s.end = s.position > 0 && s.position < stream.size() ? substreamEnd(stream, s.position) : -1;
        if (s.end < 0) {
            *error = SheetErrors::existingDamaged(QStringLiteral("시트 \"%1\"을(를) 찾을 수 없습니다").arg(s.name));
            return false;
        }
    }
    if (sstAt >= 0 && !BiffSstScan::scan(stream, sstAt, &stringStarts, &sstEnd, &uniqueStrings)) {
        *error = SheetErrors::existingDamaged(QStringLiteral("공유 문자열을 읽을 수 없습니다"));
        return false;
    }
    return true;
}
