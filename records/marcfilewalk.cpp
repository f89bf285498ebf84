#include "marcfilewalk.h"

#include <QIODevice>

namespace {

constexpr qsizetype kMinimumRecord = 24; // a leader, at least

unsigned code(char c) { return static_cast<unsigned char>(c); }
unsigned code(QChar c) { return c.unicode(); }

bool isFiller(unsigned c) { return c == '\r' || c == '\n' || c == '\0' || c == ' ' || c == 0x1A; }

bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

enum class Step {
    Record, // a record of the given length starts at pos
    End, // the data ends, with filler at most
    Stop, // something that is no record starts at pos
    More, // what starts at pos runs past the data read so far
};

// One step of the walk from pos: filler skipped, then the record there judged. When more data may
// follow (more), what the data read so far cannot settle waits for it instead of ending the walk.
template <typename Data>
Step step(const Data &data, qsizetype &pos, qsizetype &length, bool more)
{
    const qsizetype size = data.size();
    while (pos < size && isFiller(code(data[pos])))
        ++pos;
    if (pos >= size)
        return more ? Step::More : Step::End;
    if (size - pos < 5)
        return more ? Step::More : Step::Stop;
    length = 0;
    for (qsizetype i = 0; i < 5; ++i) {
        const unsigned c = code(data[pos + i]);
        if (!isDigit(c))
            return Step::Stop;
        length = length * 10 + (c - '0');
    }
    if (length < kMinimumRecord)
        return Step::Stop;
    if (length > size - pos)
        return more ? Step::More : Step::Stop;
    return Step::Record;
}

template <typename Data>
MarcFileWalk walk(const Data &data)
{
    MarcFileWalk result;
    qsizetype pos = 0;
    qsizetype length = 0;
    Step s;
    while ((s = step(data, pos, length, false)) == Step::Record) {
        result.records.append({pos, length});
        pos += length;
    }
    // Data that holds no record at all is simply no MARC file.
    result.damaged = s == Step::Stop && !result.records.isEmpty();
    return result;
}

} // namespace

MarcFileWalk MarcFileWalk::overBytes(QByteArrayView data) { return walk(data); }
MarcFileWalk MarcFileWalk::overText(QStringView data) { return walk(data); }

MarcFileChunks::MarcFileChunks(QIODevice &device, bool skipUtf8Mark, qsizetype readSize)
    : m_device(device), m_readSize(qMax<qsizetype>(readSize, 1)), m_skipUtf8Mark(skipUtf8Mark)
{ }

// Reads up to m_readSize more bytes; false when none came, at the end or on a failed read.
bool MarcFileChunks::fill()
{
    if (m_atEnd)
        return false;
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + m_readSize);
    const qint64 got = m_device.read(m_buffer.data() + old, m_readSize);
    m_buffer.truncate(old + qMax<qint64>(got, 0));
    if (got < 0)
        m_error = m_device.errorString();
    if (got <= 0)
        m_atEnd = true;
    return got > 0;
}

bool MarcFileChunks::next(QByteArray &piece)
{
    piece.clear();
    if (!m_started) {
        m_started = true;
        // The byte-order marks are settled by the first bytes; a short first read is topped up.
        for (bool more = true; more && m_buffer.size() < 3;)
            more = fill();
        const QByteArrayView start(m_buffer);
        if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
            m_wide = true;
            m_walked = true;
            return false;
        }
        if (m_skipUtf8Mark && start.startsWith("\xEF\xBB\xBF"))
            m_buffer.remove(0, 3);
    }
    for (;;) {
        qsizetype recordsEnd = 0; // the end of the last whole record walked in m_buffer
        while (!m_walked) {
            qsizetype length = 0;
            const Step s = step(m_buffer, m_pos, length, !m_atEnd);
            if (s == Step::Record) {
                m_pos += length;
                recordsEnd = m_pos;
                ++m_records;
            } else if (s == Step::More) {
                break;
            } else {
                m_walked = true;
                m_stopped = s == Step::Stop;
            }
        }
        if (recordsEnd > 0) {
            // The piece takes the buffer whole, and only the rest past its last record is copied.
            piece = std::move(m_buffer);
            m_buffer = QByteArray(piece.constData() + recordsEnd, piece.size() - recordsEnd);
            piece.truncate(recordsEnd);
            m_pos -= recordsEnd;
            return true;
        }
        if (m_walked)
            return false;
        fill(); // the walk waits for more: it goes on with what comes, or ends with the data
    }
}
