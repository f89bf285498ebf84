// The walk of a MARC file read in pieces must hand out exactly the records, and end exactly as,
// the walk over the whole file, wherever the reads happen to cut it.

#include "records/marcfilewalk.h"

#include <QBuffer>
#include <QIODevice>

#include <gtest/gtest.h>

namespace {

// A record of the given length: its length field, then bytes that are no concern of the walk,
// line breaks and digits among them.
QByteArray record(int length, char fill = 'x')
{
    // The length field is the decimal length zero-padded to five digits.
    QByteArray bytes = QByteArray::number(length).rightJustified(5, '0');
    const QByteArray body = QByteArrayLiteral("\r\n0123 ") + QByteArray(1, fill);
    // Each byte after the length field is taken from the eight-byte body by its position, so CR,
    // LF, digits, a space and the fill character repeat through the record.
    while (bytes.size() < length)
        bytes += body.at(bytes.size() % body.size());
    // left trims the result to length, which matters only when length is under five.
    return bytes.left(length);
}

// Copies each span found by the walk out of data, so the records of two walks compare as byte
// arrays.
QList<QByteArray> recordsOf(QByteArrayView data, const MarcFileWalk &walk)
{
    QList<QByteArray> records;
    for (const MarcFileWalk::Span &span : walk.records)
        records << data.sliced(span.start, span.length).toByteArray();
    return records;
}

// What readInPieces gathered from the chunker: its records in order and, after the last piece, its
// damaged flag, record count and error text.
struct Pieces {
    QList<QByteArray> records;
    bool damaged = false;
    qsizetype recordCount = 0;
    QString error;
};

// Reads the device through MarcFileChunks; every piece must hold whole records only.
Pieces readInPieces(QIODevice &device, bool skipUtf8Mark, qsizetype readSize)
{
    Pieces result;
    // The chunker reads the device readSize bytes at a time and, when asked, skips a leading UTF-8
    // mark.
    MarcFileChunks chunks(device, skipUtf8Mark, readSize);
    QByteArray piece;
    // next fills piece with the following piece and returns false once there is none.
    while (chunks.next(piece)) {
        // Walking a piece on its own must find whole records, so no piece ever cuts through a
        // record.
        const MarcFileWalk walk = MarcFileWalk::overBytes(piece);
        EXPECT_FALSE(walk.damaged) << "a piece ends after its last record";
        EXPECT_FALSE(walk.records.isEmpty()) << "a piece holds a record at least";
        result.records << recordsOf(piece, walk);
    }
    // These are read only after next has returned false.
    result.damaged = chunks.damaged();
    result.recordCount = chunks.recordCount();
    result.error = chunks.errorString();
    return result;
}

TEST(MarcFileChunks, AgreeWithTheWalkOverTheWholeFile)
{
    // Records of 24, 300 and 57 bytes, with CRLF between the first two and 0x1A after the last.
    const QByteArray three = record(24) + "\r\n" + record(300, 'y') + record(57) + "\x1A";
    // The cases cover filler, stray or cut bytes after good records, length fields that are short,
    // non-numeric or smaller than a leader, and one or two byte-order marks.
    const struct {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", ""},
        {"one record", record(120)},
        {"filler between and after", three},
        {"filler before", QByteArray("\r\n \0", 4) + three},
        {"filler only", QByteArray("\r\n \0\x1A", 5)},
        {"a long record", record(24) + record(99999) + record(30)},
        {"stray bytes after", three + "xyz"},
        {"a record cut short", three + record(200).left(120)},
        {"a length under a leader", three + "00010abcdefghij"},
        {"a length field cut short", three + "12"},
        {"a length field that is no number", three + "12a45" + record(40)},
        {"no record at all", "hello, world"},
        {"a byte-order mark", "\xEF\xBB\xBF" + three},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + three},
    };
    for (const auto &c : cases) {
        for (const bool skipMark : {false, true}) {
            // With skipMark, only one leading UTF-8 mark is removed, so in the two-mark case the
            // second mark stays in the data that both walks see.
            const QByteArrayView whole = skipMark && c.data.startsWith("\xEF\xBB\xBF")
                ? QByteArrayView(c.data).sliced(3)
                : QByteArrayView(c.data);
            // The expected result is a single walk over all the bytes at once.
            const MarcFileWalk expected = MarcFileWalk::overBytes(whole);
            // The read sizes are one byte, sizes around the 24-byte leader, one past the 300-byte
            // record, and one large enough to read everything at once.
            for (const qsizetype readSize : {1, 2, 5, 23, 24, 25, 301, 4096, 1 << 20}) {
                SCOPED_TRACE(std::string(c.name) + (skipMark ? ", mark skipped" : "") + ", reads of " +
                             std::to_string(readSize));
                QBuffer device;
                device.setData(c.data);
                ASSERT_TRUE(device.open(QIODevice::ReadOnly));
                const Pieces got = readInPieces(device, skipMark, readSize);
                EXPECT_EQ(got.records, recordsOf(whole, expected));
                EXPECT_EQ(got.recordCount, expected.records.size());
                EXPECT_EQ(got.damaged, expected.damaged);
                // A QBuffer does not fail here, so no error text is expected.
                EXPECT_TRUE(got.error.isEmpty());
            }
        }
    }
}

TEST(MarcFileChunks, Utf16TextIsLeftToTheTextWalk)
{
    // These are the UTF-16 marks in either byte order.
    for (const QByteArray &mark : {QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        QBuffer device;
        device.setData(mark + record(40));
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        MarcFileChunks chunks(device, true, 1);
        QByteArray piece;
        // The chunker hands out nothing and reports wide text, leaving such a file to be read as
        // text.
        EXPECT_FALSE(chunks.next(piece));
        EXPECT_TRUE(chunks.wideText());
        EXPECT_EQ(chunks.recordCount(), 0);
    }
}

// A device whose reads fail after the given number of bytes, as a file on a failing disk does.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(QByteArray data, qsizetype failAt) : m_data(std::move(data)), m_failAt(failAt) { }

protected:
    // Delivers bytes up to failAt, then fails every read from there on.
    qint64 readData(char *to, qint64 most) override
    {
        if (m_pos >= m_failAt) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // Example: with failAt 250 and 300 bytes of data, a 64-byte read at position 192 returns
        // 58 bytes, and the next read fails.
        const qint64 n = qMin<qint64>(most, qMin(m_failAt, m_data.size()) - m_pos);
        memcpy(to, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // Writes are refused; the device is only read.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qsizetype m_failAt;
    qsizetype m_pos = 0;
};

TEST(MarcFileChunks, AFailedReadEndsTheWalkWithTheRecordsReadBeforeIt)
{
    const QByteArray data = record(100) + record(100) + record(100);
    FailingDevice device(data, 250);
    // Unbuffered sends each read straight to readData, without the read-ahead of QIODevice's
    // buffer.
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const Pieces got = readInPieces(device, false, 64);
    // The 250 readable bytes hold two whole 100-byte records and half of the third.
    EXPECT_EQ(got.records, QList<QByteArray>({record(100), record(100)}));
    EXPECT_EQ(got.error, QStringLiteral("Input/output error"));
    EXPECT_TRUE(got.damaged) << "the third record is cut short where the reads ended";
}

} // namespace
