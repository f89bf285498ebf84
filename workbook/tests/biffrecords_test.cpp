/*
 * Tests the BIFF record layer on hand-built records with a four-byte header of type and data
 * length. RecordReader must walk a stream, gather an SST together with its CONTINUE records, and
 * stop with an error at a record that runs past the end. RecordCursor must read strings and
 * little-endian numbers across segment boundaries, and refuse reads beyond its data.
 */
#include "workbook/biff/biffrecords.h"
#include "workbook/cfb/cfbformat.h"

#include <gtest/gtest.h>

namespace {

QByteArray record(quint16 type, const QByteArray &data)
{
    // The header is the type followed by the data length, two little-endian bytes each.
    QByteArray r(4, '\0');
    Cfb::putU16(r.data(), type);
    Cfb::putU16(r.data() + 2, quint16(data.size()));
    return r + data;
}

QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    Cfb::putU16(b.data(), v);
    return b;
}

QByteArray utf16(const QString &s)
{
    QByteArray b;
    // Each character is written as one little-endian 16-bit unit, the wide form of a BIFF string.
    for (QChar c : s)
        b += u16(c.unicode());
    return b;
}

} // namespace

TEST(BiffRecords, WalksRecordsAndGathersContinues)
{
    // The three trailing zero bytes are too short for a record header; the walk must still end
    // with next() false and no error.
    const QByteArray stream = record(Biff::Bof, QByteArray(16, '\0')) + record(Biff::Sst, "abc") +
        record(Biff::Continue, "de") + record(Biff::Continue, "f") + record(Biff::Eof, {}) +
        QByteArray(3, '\0'); // sector padding
    Biff::RecordReader r(stream);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.type(), Biff::Bof);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.type(), Biff::Sst);
    EXPECT_EQ(r.peekType(), Biff::Continue);
    // Yields the SST's own data and each following CONTINUE's data as separate parts ("abc", "de",
    // "f"); type() still reports SST afterwards.
    const QList<QByteArrayView> parts = r.takeContinued();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[1], QByteArrayView("de"));
    EXPECT_EQ(r.type(), Biff::Sst);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.type(), Biff::Eof);
    EXPECT_FALSE(r.next());
    EXPECT_FALSE(r.hasError());
}

TEST(BiffRecords, ARecordPastTheEndIsAnErrorWithItsOffset)
{
    QByteArray stream = record(Biff::Bof, QByteArray(16, '\0')) + record(Biff::Number, QByteArray(14, '\0'));
    // Cuts 5 of the NUMBER's 14 data bytes; that record starts at offset 20, the BOF's 4-byte
    // header plus its 16 bytes, which the error must name.
    stream.chop(5);
    Biff::RecordReader r(stream);
    ASSERT_TRUE(r.next());
    EXPECT_FALSE(r.next());
    ASSERT_TRUE(r.hasError());
    EXPECT_TRUE(r.errorString().contains(QStringLiteral("20"))) << r.errorString().toStdString();
    EXPECT_FALSE(r.next()); // stays stopped
}

TEST(BiffRecords, ReadsStringsAcrossContinueRecords)
{
    struct Case {
        const char *name;
        QList<QByteArray> segments;
        // The width of the character count field: 2 for most strings, 1 for the one-byte-count
        // form.
        int countBytes;
        bool ok;
        QString text;
    };
    const QString hangul = QStringLiteral("도서명");
    // Each segment list stands for one record and its CONTINUEs. A continuing segment begins with
    // a fresh option byte, so "ab" then "c" plus Hangul switches from one byte to two per
    // character. Option 0x0C adds a run count and a phonetic size, and the trailing run and
    // phonetic blocks are skipped.
    const QList<Case> cases = {
        {"compressed", {u16(3) + '\0' + "abc"}, 2, true, QStringLiteral("abc")},
        {"one-byte count", {QByteArray("\x02\x00xy", 4)}, 1, true, QStringLiteral("xy")},
        {"wide", {u16(3) + '\x01' + utf16(hangul)}, 2, true, hangul},
        {"empty", {u16(0) + '\0'}, 2, true, QString()},
        {"compressed, then wide after a CONTINUE",
         {u16(5) + '\0' + "ab", QByteArray("\x01", 1) + utf16(QStringLiteral("c") + hangul.left(2))},
         2,
         true,
         QStringLiteral("abc") + hangul.left(2)},
        {"header fills the first record", {u16(2) + '\0', QByteArray("\x00xy", 3)}, 2, true, QStringLiteral("xy")},
        {"rich text runs and phonetic block skipped",
         {u16(2) + '\x0C' + u16(1) + QByteArray("\x03\x00\x00\x00", 4) + "ab", QByteArray("RRRRPPP")},
         2,
         true,
         QStringLiteral("ab")},
        {"count beyond the data", {u16(60000) + '\0' + "abc"}, 2, false, {}},
        {"wide character cut in half", {u16(2) + '\x01' + "a"}, 2, false, {}},
        {"runs cut off", {u16(1) + '\x08' + u16(5) + "a" + "RRRR"}, 2, false, {}},
        {"no option byte", {u16(1)}, 2, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArrayView> views;
        for (const QByteArray &s : c.segments)
            views.append(s);
        Biff::RecordCursor cursor(views);
        QString out;
        EXPECT_EQ(cursor.readString(&out, c.countBytes), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.text);
            // A good string must use up exactly its segments.
            EXPECT_TRUE(cursor.atEnd());
        }
    }
}

TEST(BiffRecords, CursorReadsNumbersAcrossSegmentsAndStopsAtTheEnd)
{
    QByteArray a("\x01\x02\x03", 3), b("\x04\x05", 2);
    Biff::RecordCursor c(QList<QByteArrayView>{a, b});
    quint32 v = 0;
    ASSERT_TRUE(c.readU32(&v));
    // The four bytes span both segments and read little-endian, so 01 02 03 04 gives 0x04030201.
    EXPECT_EQ(v, 0x04030201u);
    EXPECT_EQ(c.remaining(), 1);
    quint16 w = 0;
    // Only one byte remains, so a 16-bit read fails; afterwards atEnd() holds and even a one-byte
    // skip fails.
    EXPECT_FALSE(c.readU16(&w));
    EXPECT_TRUE(c.atEnd());
    EXPECT_FALSE(c.skip(1));
}
