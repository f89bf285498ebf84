/*
 * Writes BIFF8 fields, records and strings into the growing data array, little-endian throughout.
 * begin() leaves a zero length that end() overwrites once the payload is written, so end() must
 * get the position begin() returned. The string writers use one byte per character unless some
 * character is above 0xFF.
 */
#include "biffbuffer.h"

#include <cstring>

void BiffBuffer::f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Low word first, then high: the double's bytes come out little-endian whatever the host byte
    // order.
    u32(quint32(bits));
    u32(quint32(bits >> 32));
}

// The length excludes the 4-byte header: a record begun at 100 with 6 payload bytes ends at pos
// 110, so 110 - 100 - 4 = 6 is written at offset 102.
void BiffBuffer::end(qint64 recordPos) { patchU16(data, recordPos + 2, quint16(pos() - recordPos - 4)); }

void BiffBuffer::record(quint16 id, const QByteArray &payload)
{
    u16(id);
    u16(quint16(payload.size()));
    data.append(payload);
}

bool BiffBuffer::needsWide(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

void BiffBuffer::characters(QStringView text, bool wide)
{
    if (!wide) {
        const qsizetype at = data.size();
        data.resize(at + text.size());
        char *out = data.data() + at;
        for (const QChar c : text)
            *out++ = char(c.unicode());
        return;
    }
    const qsizetype at = data.size();
    data.resize(at + 2 * text.size());
    char *out = data.data() + at;
    for (const QChar c : text) {
        *out++ = char(c.unicode() & 0xFF);
        *out++ = char(c.unicode() >> 8);
    }
}

void BiffBuffer::shortString(const QString &text)
{
    // Cut to 255 characters so the count fits one byte; width is judged on the kept characters
    // only.
    const QString t = text.left(255);
    const bool wide = needsWide(t);
    u8(quint8(t.size()));
    u8(wide ? 1 : 0);
    characters(t, wide);
}

void BiffBuffer::string(const QString &text)
{
    const QString t = text.left(32767);
    const bool wide = needsWide(t);
    u16(quint16(t.size()));
    u8(wide ? 1 : 0);
    characters(t, wide);
}

void BiffBuffer::patchU16(QByteArray &data, qint64 at, quint16 v)
{
    data[at] = char(v & 0xFF);
    data[at + 1] = char(v >> 8);
}

void BiffBuffer::patchU32(QByteArray &data, qint64 at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((v >> (8 * i)) & 0xFF);
}
