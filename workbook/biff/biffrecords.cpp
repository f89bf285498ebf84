/*
 * Implements the record walk and the segment cursor. RecordReader steps header by header through
 * the stream, checking each record's length against the bytes left, and takeContinued gathers a
 * record's data with the CONTINUE records after it into a list of views. RecordCursor reads across
 * that list as if it were one buffer, moving to the next segment whenever the current one is used
 * up. Character runs are the exception: they read a fresh option byte at each segment boundary.
 * The views point into the stream's bytes, so those bytes must stay alive while a cursor uses
 * them.
 */
#include "biffrecords.h"

#include "workbook/cfb/cfbformat.h"

namespace Biff {

// --- RecordReader

RecordReader::RecordReader(const QByteArray &stream, qsizetype offset) : m_stream(stream), m_next(offset) { }

bool RecordReader::next()
{
    // Once an error is set the reader stays stopped, and every later call returns false.
    if (hasError())
        return false;
    const qsizetype size = m_stream.size();
    if (m_next < 0 || m_next > size) {
        m_error = QStringLiteral("레코드 위치 %1이(가) 스트림 밖에 있습니다").arg(m_next);
        return false;
    }
    // With fewer than four bytes left the walk ends without an error. The type is reset to 0 and
    // the data emptied, so callers don't see the previous record again.
    if (size - m_next < RecordHeaderSize) {
        // Writers pad the stream up to a sector boundary; a few trailing bytes are not a record.
        m_offset = m_next;
        m_type = 0;
        m_data = {};
        return false;
    }
    const char *p = m_stream.constData() + m_next;
    const quint16 type = Cfb::getU16(p);
    const quint16 length = Cfb::getU16(p + 2);
    // The length is checked against the bytes after the header. A record of length 10 at offset
    // 100 in a 110-byte stream fails, because only 6 bytes follow its header.
    if (length > size - m_next - RecordHeaderSize) {
        m_error = QStringLiteral("레코드(0x%1)가 스트림 끝을 넘습니다, 위치 %2")
                      .arg(type, 4, 16, QLatin1Char('0'))
                      .arg(m_next);
        return false;
    }
    m_offset = m_next;
    m_type = type;
    m_data = QByteArrayView(p + RecordHeaderSize, length);
    // Moves past the header and the data; offset() still names this record's header.
    m_next += RecordHeaderSize + length;
    return true;
}

quint16 RecordReader::peekType() const
{
    // Returns 0 instead of reading when no full header remains; 0 matches none of the RecordType
    // values.
    if (m_next < 0 || m_stream.size() - m_next < RecordHeaderSize)
        return 0;
    return Cfb::getU16(m_stream.constData() + m_next);
}

QList<QByteArrayView> RecordReader::takeContinued()
{
    QList<QByteArrayView> segments{m_data};
    while (peekType() == Continue) {
        // next() overwrites the type and offset with the CONTINUE's own. They are restored so the
        // caller still sees the record that began the chain.
        const quint16 ownType = m_type;
        const qsizetype ownOffset = m_offset;
        // A damaged CONTINUE stops the gathering, and the error stays set in the reader for the
        // caller to check.
        if (!next())
            break;
        segments.append(m_data);
        m_type = ownType;
        m_offset = ownOffset;
    }
    // next() left m_data on the last CONTINUE, so it is set back to the first segment.
    m_data = segments.first();
    return segments;
}

// --- RecordCursor

RecordCursor::RecordCursor(QList<QByteArrayView> segments) : m_segments(std::move(segments)) { }

bool RecordCursor::ensure()
{
    // Passes over used-up and empty segments, so a zero-length CONTINUE in the middle does not end
    // the read.
    while (m_segment < m_segments.size() && m_pos >= m_segments[m_segment].size()) {
        ++m_segment;
        m_pos = 0;
    }
    return m_segment < m_segments.size();
}

bool RecordCursor::atEnd() const
{
    // Looks ahead over all later segments without moving the cursor, so trailing empty segments
    // still count as the end.
    for (int i = m_segment; i < m_segments.size(); ++i)
        if ((i == m_segment ? m_segments[i].size() - m_pos : m_segments[i].size()) > 0)
            return false;
    return true;
}

qint64 RecordCursor::remaining() const
{
    qint64 n = 0;
    for (int i = m_segment; i < m_segments.size(); ++i)
        n += i == m_segment ? m_segments[i].size() - m_pos : m_segments[i].size();
    return n;
}

bool RecordCursor::take(int bytes, char *out)
{
    // Copies byte by byte so a value may straddle two segments, such as a U16 whose low byte ends
    // one segment and whose high byte starts the next. On failure the bytes already taken stay
    // consumed.
    for (int i = 0; i < bytes; ++i) {
        if (!ensure())
            return false;
        out[i] = m_segments[m_segment][m_pos++];
    }
    return true;
}

bool RecordCursor::readU8(quint8 *v)
{
    char c;
    if (!take(1, &c))
        return false;
    *v = quint8(c);
    return true;
}

bool RecordCursor::readU16(quint16 *v)
{
    char b[2];
    if (!take(2, b))
        return false;
    *v = Cfb::getU16(b);
    return true;
}

bool RecordCursor::readU32(quint32 *v)
{
    char b[4];
    if (!take(4, b))
        return false;
    *v = Cfb::getU32(b);
    return true;
}

bool RecordCursor::skip(qint64 bytes)
{
    while (bytes > 0) {
        if (!ensure())
            return false;
        // Skips as much of the current segment as is needed, then crosses into the next one.
        const qint64 step = qMin<qint64>(bytes, m_segments[m_segment].size() - m_pos);
        m_pos += step;
        bytes -= step;
    }
    return true;
}

bool RecordCursor::readChars(QString *out, quint32 count, quint8 options)
{
    out->clear();
    if (qint64(count) > remaining()) // even one byte per character would not fit
        return false;
    out->reserve(qsizetype(count));
    bool wide = options & 0x01;
    while (quint32(out->size()) < count) {
        if (m_segment >= m_segments.size())
            return false;
        if (m_pos >= m_segments[m_segment].size()) {
            // The characters go on in the next CONTINUE, which starts with its own option byte.
            ++m_segment;
            m_pos = 0;
            quint8 fresh;
            if (!readU8(&fresh))
                return false;
            // The width can change at a segment boundary, so a string may start compressed and go
            // on in UTF-16, or the other way round.
            wide = fresh & 0x01;
            continue;
        }
        const QByteArrayView seg = m_segments[m_segment];
        // Only whole characters are taken. With 5 bytes left in UTF-16, 2 characters are copied;
        // on the next pass the odd byte gives n of 0.
        const qsizetype avail = (seg.size() - m_pos) / (wide ? 2 : 1);
        const qsizetype n = qMin<qsizetype>(avail, qsizetype(count) - out->size());
        if (n == 0)
            return false; // half a character at the end of a segment
        const char *p = seg.data() + m_pos;
        if (wide) {
            for (qsizetype i = 0; i < n; ++i)
                out->append(QChar(Cfb::getU16(p + 2 * i)));
            m_pos += 2 * n;
        } else {
            for (qsizetype i = 0; i < n; ++i)
                out->append(QChar(uchar(p[i]))); // compressed: the low byte of UTF-16
            m_pos += n;
        }
    }
    return true;
}

bool RecordCursor::readString(QString *out, int countBytes)
{
    out->clear();
    quint32 count = 0;
    // A countBytes of 1 reads a one-byte count of up to 255 characters; any other value reads two
    // bytes.
    if (countBytes == 1) {
        quint8 c;
        if (!readU8(&c))
            return false;
        count = c;
    } else {
        quint16 c;
        if (!readU16(&c))
            return false;
        count = c;
    }
    quint8 options;
    if (!readU8(&options))
        return false;
    quint16 runs = 0;
    quint32 phonetic = 0;
    // Flag 0x08 adds a 2-byte run count and 0x04 a 4-byte phonetic size, read in that order before
    // the characters.
    if ((options & 0x08) && !readU16(&runs))
        return false;
    if ((options & 0x04) && !readU32(&phonetic))
        return false;
    // A zero count skips readChars, so an empty string reads no character bytes.
    if (count > 0 && !readChars(out, count, options))
        return false;
    // Each rich-text run takes 4 bytes. For example, 3 runs and a 10-byte phonetic block skip 22
    // bytes after the text.
    return skip(qint64(runs) * 4) && skip(phonetic);
}

} // namespace Biff
