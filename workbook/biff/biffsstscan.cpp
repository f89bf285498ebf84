/*
 * Finds where each string of an existing shared string table starts. scan first collects the SST
 * record and the CONTINUE records after it as segments, then removes the two 32-bit counts from
 * the first segment. Walker reads across those segments as one sequence of bytes, so any header
 * field or run of characters may cross a record boundary. For each unique string, scan records
 * where its header starts and then skips past the string's characters, runs and phonetic data.
 */
#include "biffsstscan.h"

#include "biffrecords.h"

#include "workbook/cfb/cfbformat.h"

namespace BiffSstScan {

namespace {

// One record's data as a slice of the stream; the first one's data and size shift by 8 once its
// counts are removed.
struct Segment {
    qsizetype record; // offset of the record header
    qsizetype data; // offset of its data
    qsizetype size;
};

class Walker
{
public:
    Walker(const QByteArray &s, std::vector<Segment> segs) : m_s(s), m_segs(std::move(segs)) { }

    // Skips every used-up segment, including empty ones, and returns false once none is left;
    // m_pos always counts from the current segment's data.
    bool ensure()
    {
        while (m_seg < m_segs.size() && m_pos >= m_segs[m_seg].size) {
            ++m_seg;
            m_pos = 0;
        }
        return m_seg < m_segs.size();
    }
    bool startOfRecord() const { return m_pos == 0; }
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (!ensure())
                return false;
            const qint64 take = std::min<qint64>(n, m_segs[m_seg].size - m_pos);
            m_pos += take;
            n -= take;
        }
        return true;
    }
    // Little-endian: byte k goes to bits 8k and up, so bytes 34 12 read with n = 2 give 0x1234.
    bool read(int n, quint32 *v)
    {
        *v = 0;
        for (int k = 0; k < n; ++k) {
            if (!ensure())
                return false;
            *v |= quint32(uchar(m_s[m_segs[m_seg].data + m_pos])) << (8 * k);
            ++m_pos;
        }
        return true;
    }
    // The characters of a string: a CONTINUE inside them starts with a fresh option byte.
    bool chars(quint32 count, bool wide)
    {
        while (count > 0) {
            // An option byte is read only at a record boundary inside the characters; its bit 0
            // sets the width from there on.
            if (m_pos >= m_segs[m_seg].size) {
                if (!ensure())
                    return false;
                quint32 opt;
                if (!read(1, &opt))
                    return false;
                wide = opt & 1;
            }
            const int size = wide ? 2 : 1;
            const qint64 fit = (m_segs[m_seg].size - m_pos) / size;
            const qint64 take = std::min<qint64>(fit, count);
            // A segment with too few bytes left for one character fails the scan, for example a
            // single byte left for a wide character.
            if (take == 0)
                return false;
            m_pos += take * size;
            count -= quint32(take);
        }
        return true;
    }
    qsizetype position() const { return m_segs[m_seg].data + m_pos; }
    qsizetype recordStart() const { return m_segs[m_seg].record; }

private:
    const QByteArray &m_s;
    std::vector<Segment> m_segs;
    size_t m_seg = 0;
    qsizetype m_pos = 0;
};

} // namespace

bool scan(const QByteArray &stream, qsizetype sstOffset, std::vector<BiffSstWriter::Start> *starts, qsizetype *end,
          quint32 *unique)
{
    std::vector<Segment> segs;
    qsizetype at = sstOffset;
    bool first = true;
    while (at + 4 <= stream.size()) {
        const quint16 type = Cfb::getU16(stream.constData() + at);
        const quint16 size = Cfb::getU16(stream.constData() + at + 2);
        // *end becomes the offset of the first record that is not a CONTINUE, or of a record whose
        // stated size runs past the stream.
        if ((!first && type != Biff::Continue) || at + 4 + size > stream.size())
            break;
        segs.push_back({at, at + 4, size});
        at += 4 + size;
        first = false;
    }
    *end = at;
    if (segs.empty() || segs[0].size < 8)
        return false;
    *unique = Cfb::getU32(stream.constData() + segs[0].data + 4);
    // The total count at data offset 0 and the unique count at offset 4 belong to no string.
    segs[0].data += 8;
    segs[0].size -= 8;
    Walker w(stream, segs);
    for (quint32 i = 0; i < *unique; ++i) {
        if (!w.ensure())
            return false;
        // Example: an SST header at 100 puts its data at 104, so the first string is at 112 with
        // recordOffset 12.
        starts->push_back({quint32(w.position()), quint16(w.position() - w.recordStart())});
        quint32 cch, flags, runs = 0, ext = 0;
        if (!w.read(2, &cch) || !w.read(1, &flags))
            return false;
        if ((flags & 0x08) && !w.read(2, &runs))
            return false;
        if ((flags & 0x04) && !w.read(4, &ext))
            return false;
        // Each run is 4 bytes and the extended block is ext bytes. Their lengths are read only
        // when flags bits 0x08 and 0x04 are set.
        if (!w.chars(cch, flags & 1) || !w.skip(qint64(runs) * 4) || !w.skip(ext))
            return false;
    }
    return true;
}

} // namespace BiffSstScan
