/*
 * Lays strings into SST and CONTINUE records of a BiffBuffer. m_record holds the open record's
 * header position, so room() knows how much space is left, and each string's start is kept for
 * EXTSST. beginSst or resume must come before add, and finish closes the last record.
 */
#include "biffsstwriter.h"

#include "biffrecords.h"

#include <algorithm>

void BiffSstWriter::beginSst(quint32 total, quint32 unique)
{
    m_record = m_out.begin(Biff::Sst);
    m_out.u32(total);
    m_out.u32(unique);
}

void BiffSstWriter::resume(qint64 recordPos) { m_record = recordPos; }

void BiffSstWriter::nextRecord()
{
    m_out.end(m_record);
    m_record = m_out.begin(Biff::Continue);
}

void BiffSstWriter::add(const QString &input)
{
    const QString text = input.left(32767);
    const bool wide = BiffBuffer::needsWide(text);
    const int charSize = wide ? 2 : 1;
    // The 3-byte header and the first character must share a record. An empty string needs only
    // the header.
    if (room() < 3 + (text.isEmpty() ? 0 : charSize))
        nextRecord();
    // recordOffset counts from the record header, so it includes the 4 header bytes.
    m_starts.push_back({quint32(m_out.pos()), quint16(m_out.pos() - m_record)});
    m_out.u16(quint16(text.size()));
    m_out.u8(wide ? 1 : 0);
    qsizetype done = 0;
    while (done < text.size()) {
        qsizetype fit = room() / charSize;
        // A record that fills up mid-string carries on in a CONTINUE record that starts with its
        // own option byte.
        if (fit == 0) {
            nextRecord();
            m_out.u8(wide ? 1 : 0);
            fit = room() / charSize;
        }
        const qsizetype n = std::min(fit, text.size() - done);
        m_out.characters(QStringView(text).mid(done, n), wide);
        done += n;
    }
}

void BiffSstWriter::finish()
{
    if (m_record >= 0)
        m_out.end(m_record);
    m_record = -1;
}

void BiffSstWriter::writeExtSst(BiffBuffer &out, const std::vector<Start> &starts)
{
    // Buckets of `perBucket` strings, at most 128 of them, as Excel writes it.
    const size_t count = starts.size();
    // Example: 1000 strings give max(8, 1127/128 = 8) = 8 per bucket and 125 entries, while 2000
    // strings give 16 per bucket.
    const size_t perBucket = std::max<size_t>(8, (count + 127) / 128);
    const qint64 at = out.begin(Biff::ExtSst);
    out.u16(quint16(perBucket));
    for (size_t i = 0; i < count; i += perBucket) {
        out.u32(starts[i].streamPos);
        out.u16(starts[i].recordOffset);
        out.u16(0);
    }
    out.end(at);
}
