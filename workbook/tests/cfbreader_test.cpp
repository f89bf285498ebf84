/*
 * Tests CfbReader, the compound-file reader, on files that CompoundFileBuilder makes and on the
 * .xls files in the test data. A built file is opened from its bytes, and its streams are then
 * read by path, with letter case ignored and a storage joined to its child by '/'. Each damage
 * case builds a good file, overwrites one FAT, directory or header field at the builder's recorded
 * offsets, and expects opening or the first reads to fail with a message. The real files must open
 * and start their workbook stream with the record the test checks.
 */
#include "workbook/cfb/cfbreader.h"
#include "compoundfilebuilder.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Produces bytes that change from position to position and from seed to seed, so a sector read
// from the wrong place or in the wrong order no longer matches. For example, position 1 with seed
// 2 gives (31 + 2) & 0xFF = 33.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed) & 0xFF);
    return b;
}

// Gives empty bytes when the file cannot be opened, so the open that follows fails with a message
// instead of the test stopping here.
QByteArray readTestFile(const QString &name)
{
    QFile f(testData(QStringLiteral("xls/")) + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CfbReader, ReadsStreamsFromSectorsMiniStreamAndStorages)
{
    CompoundFileBuilder b;
    // At 10000 bytes this stream is above the builder's 4096-byte cutoff, so it goes into regular
    // sectors. The 300-byte stream that follows goes into the mini stream.
    b.add(QStringLiteral("Workbook"), pattern(10000, 1));
    b.add(QStringLiteral("\x05SummaryInformation"), pattern(300, 2));
    // addStorage returns the storage's directory index, which is then passed as the parent of the
    // stream that goes inside it.
    const int vba = b.addStorage(QStringLiteral("_VBA_PROJECT_CUR"));
    b.add(QStringLiteral("dir"), pattern(5000, 3), vba);
    // An empty stream gets no sectors at all, yet reading it must still succeed and give no bytes.
    b.add(QStringLiteral("Empty"), QByteArray());

    CfbReader r;
    ASSERT_TRUE(r.open(b.build())) << r.errorString().toStdString();
    QByteArray out;
    ASSERT_TRUE(r.readStream(QStringLiteral("WORKBOOK"), &out)); // letter case ignored
    EXPECT_EQ(out, pattern(10000, 1));
    ASSERT_TRUE(r.readStream(QStringLiteral("\x05summaryinformation"), &out));
    EXPECT_EQ(out, pattern(300, 2));
    ASSERT_TRUE(r.readStream(QStringLiteral("_vba_project_cur/DIR"), &out));
    EXPECT_EQ(out, pattern(5000, 3));
    ASSERT_TRUE(r.readStream(QStringLiteral("Empty"), &out));
    EXPECT_TRUE(out.isEmpty());
    // Reading twice gives the same bytes (a stream's own sectors are not "claimed twice").
    ASSERT_TRUE(r.readStream(QStringLiteral("Workbook"), &out));
    EXPECT_EQ(out.size(), 10000);

    EXPECT_TRUE(r.hasStream(QStringLiteral("workbook")));
    EXPECT_FALSE(r.hasStream(QStringLiteral("_VBA_PROJECT_CUR"))); // a storage, not a stream
    EXPECT_FALSE(r.readStream(QStringLiteral("Book"), &out));
    EXPECT_FALSE(r.errorString().isEmpty());
    // Four streams are listed: Workbook, SummaryInformation, dir inside the storage, and Empty.
    // The storage and the root entry are not counted.
    EXPECT_EQ(r.streamPaths().size(), 4);
}

TEST(CfbReader, FollowsTheDifatChainOfALargeFile)
{
    // 8 MB needs more FAT sectors than the header's 109 entries can list.
    CompoundFileBuilder b;
    // 8 MB is 16384 sectors of 512 bytes. Each FAT sector covers 128 sectors, so at least 128 FAT
    // sectors are needed, and the reader must reach those beyond the first 109 through the DIFAT.
    const QByteArray big = pattern(8 * 1024 * 1024, 7);
    b.add(QStringLiteral("Workbook"), big);
    CfbReader r;
    ASSERT_TRUE(r.open(b.build())) << r.errorString().toStdString();
    QByteArray out;
    ASSERT_TRUE(r.readStream(QStringLiteral("Workbook"), &out));
    EXPECT_EQ(out, big);

    // A DIFAT chain that comes back to itself while the header asks for more FAT sectors.
    const quint32 firstDifat = Cfb::getU32(b.bytes.constData() + Cfb::Header::FirstDifatSector);
    // Raising the FAT count to 16000 makes the reader walk far into the DIFAT chain. Pointing the
    // first DIFAT sector's next link, its last four bytes at 508, back to itself makes the chain
    // repeat, and the reader must report this.
    b.setU32(Cfb::Header::NumFatSectors, 16000);
    b.setU32(b.sectorOffset(firstDifat) + 508, firstDifat);
    EXPECT_FALSE(r.open(b.bytes));
    EXPECT_TRUE(r.errorString().contains(QStringLiteral("DIFAT"))) << r.errorString().toStdString();
}

TEST(CfbReader, RefusesDamagedFilesWithAMessage)
{
    struct Case {
        const char *name;
        std::function<void(CompoundFileBuilder &)> damage;
    };
    // Stream 1 is "Workbook" (regular sectors), stream 2 "Small" (mini stream).
    const QList<Case> cases = {
        {"chain loops back to its start",
         [](CompoundFileBuilder &b) { b.setU32(b.fatEntryOffset(b.startSectors[0] + 3), b.startSectors[0]); }},
        {"chain points outside the file",
         [](CompoundFileBuilder &b) { b.setU32(b.fatEntryOffset(b.startSectors[0] + 1), 0x00FFFFFF); }},
        {"chain ends early",
         [](CompoundFileBuilder &b) { b.setU32(b.fatEntryOffset(b.startSectors[0] + 1), Cfb::EndOfChain); }},
        {"chain runs into the directory",
         [](CompoundFileBuilder &b) { b.setU32(b.fatEntryOffset(b.startSectors[0] + 1), b.firstDirSector); }},
        {"stream size far beyond the file",
         [](CompoundFileBuilder &b) { b.setU32(b.dirEntryOffset(1) + Cfb::DirEntry::StreamSize, 0xFFFFFFF0u); }},
        {"directory child points to itself",
         [](CompoundFileBuilder &b) { b.setU32(b.dirEntryOffset(1) + Cfb::DirEntry::RightSibling, 1); }},
        {"directory sibling points to the root",
         [](CompoundFileBuilder &b) { b.setU32(b.dirEntryOffset(2) + Cfb::DirEntry::LeftSibling, 0); }},
        {"directory sibling out of range",
         [](CompoundFileBuilder &b) { b.setU32(b.dirEntryOffset(2) + Cfb::DirEntry::RightSibling, 5000); }},
        {"directory chain loops",
         [](CompoundFileBuilder &b) { b.setU32(b.fatEntryOffset(b.firstDirSector), b.firstDirSector); }},
        {"mini chain loops",
         [](CompoundFileBuilder &b) {
             // The mini FAT is the sector just before the directory here.
             b.setU32(b.sectorOffset(b.firstDirSector - 1) + 4 * (b.startSectors[1] + 1), b.startSectors[1]);
         }},
        {"mini stream size beyond the file",
         [](CompoundFileBuilder &b) { b.setU32(b.dirEntryOffset(0) + Cfb::DirEntry::StreamSize, 0x7FFFFFFF); }},
        {"FAT sector count beyond the file",
         [](CompoundFileBuilder &b) { b.setU32(Cfb::Header::NumFatSectors, 0x10000000); }},
        {"FAT sector listed twice",
         [](CompoundFileBuilder &b) {
             // Claiming two FAT sectors and naming the first one again in the second header slot
             // makes one sector stand for two FAT sectors.
             b.setU32(Cfb::Header::NumFatSectors, 2);
             b.setU32(Cfb::Header::Difat + 4, b.firstFatSector);
         }},
        {"sector size not 512 or 4096",
         [](CompoundFileBuilder &b) { Cfb::putU16(b.bytes.data() + Cfb::Header::SectorShift, 30); }},
        {"cut in the middle", [](CompoundFileBuilder &b) { b.bytes.truncate(b.bytes.size() / 3); }},
        {"header only", [](CompoundFileBuilder &b) { b.bytes.truncate(512); }},
        {"not a compound file", [](CompoundFileBuilder &b) { b.bytes[0] = 'P'; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CompoundFileBuilder b;
        b.add(QStringLiteral("Workbook"), pattern(20000, 1));
        b.add(QStringLiteral("Small"), pattern(700, 2));
        // build() is called for what it records, namely bytes and the sector and entry positions
        // the damage lambdas write to; its return value is not needed.
        b.build();
        c.damage(b);
        CfbReader r;
        QByteArray out;
        // The && stops at the first step that fails, so errorString holds the message of whichever
        // step refused the file.
        const bool ok = r.open(b.bytes) && r.readStream(QStringLiteral("Workbook"), &out) &&
            r.readStream(QStringLiteral("Small"), &out);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(r.errorString().isEmpty());
    }
}

TEST(CfbReader, OpensTheWorkbookStreamOfRealFiles)
{
    // Skips the test when the test data folder is not there.
    QUENDA_REQUIRE_TESTDATA();
    const QStringList files = QDir(testData(QStringLiteral("xls"))).entryList({QStringLiteral("*.xls")});
    ASSERT_GE(files.size(), 10);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        CfbReader r;
        const bool opened = r.open(readTestFile(name));
        QByteArray out;
        // A file that has a stream named Book is read through that one; any other file is read
        // through Workbook.
        const QString stream =
            r.hasStream(QStringLiteral("Book")) ? QStringLiteral("Book") : QStringLiteral("Workbook");
        const bool read = opened && r.readStream(stream, &out);
        // This file is expected to fail, and the message must name the damage; every other file
        // must read.
        if (name == QLatin1String("xlrd_corrupted_error.xls")) {
            // Two chains claim the same sectors.
            EXPECT_FALSE(read);
            EXPECT_TRUE(r.errorString().contains(QStringLiteral("손상"))) << r.errorString().toStdString();
            continue;
        }
        ASSERT_TRUE(read) << r.errorString().toStdString();
        ASSERT_GE(out.size(), 8);
        // The stream's first two bytes are read as a little-endian 16-bit record type.
        EXPECT_EQ(Cfb::getU16(out.constData()), 0x0809); // BOF
    }
}
