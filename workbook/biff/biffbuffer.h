#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A growing BIFF8 byte stream: little-endian fields, records with their 4-byte header (the length
// is patched in when the record ends) and the two string forms BIFF8 uses. Positions are offsets
// from the start of the stream, which is what INDEX, BOUNDSHEET and EXTSST point with.
class BiffBuffer
{
public:
    static constexpr int MaxRecordData = 8224;

    QByteArray data;

    qint64 pos() const { return data.size(); }

    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        data.append(b, 4);
    }
    void f64(double v);
    void bytes(const QByteArray &b) { data.append(b); }
    void zeros(int n) { data.append(n, '\0'); }

    // Starts a record; end() writes its data length. Returns the record's position.
    qint64 begin(quint16 id)
    {
        const qint64 at = pos();
        u16(id);
        u16(0);
        return at;
    }
    void end(qint64 recordPos);

    // A whole record at once.
    void record(quint16 id, const QByteArray &payload);

    // ShortXLUnicodeString (1-byte count) and XLUnicodeString (2-byte count): Latin-1 bytes when
    // every character allows it, else UTF-16LE.
    void shortString(const QString &text);
    void string(const QString &text);
    void characters(QStringView text, bool wide);

    static bool needsWide(QStringView text);
    static void patchU16(QByteArray &data, qint64 at, quint16 v);
    static void patchU32(QByteArray &data, qint64 at, quint32 v);
};
