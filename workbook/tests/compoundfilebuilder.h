/*
 * A test adds items in directory order with add and addStorage, then calls build(). build()
 * places, after a 512-byte header, the data sectors, the mini stream, the mini FAT, the directory,
 * the FAT and any DIFAT sectors, in that order. It records the first FAT sector, the first
 * directory sector and each item's start. sectorOffset, fatEntryOffset and dirEntryOffset turn
 * those numbers into byte positions in bytes, where setU32 overwrites a value. The offsets hold
 * only after build() and only for its layout of 512-byte sectors, with the FAT sectors in one run.
 */
#pragma once

// Builds small OLE2 compound files for the reader's tests, with the offsets of its parts so that a
// test can damage them on purpose. Streams below 4096 bytes go into the mini stream.

#include "workbook/cfb/cfbformat.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct CompoundFileBuilder {
    struct Item {
        QString name;
        QByteArray data;
        // The parent must be index 0 or an index that addStorage returned earlier, because build()
        // links each child under that index.
        int parent = 0; // directory index of the storage it sits in; 0 is the root
        bool storage = false;
    };
    QList<Item> items; // directory entries 1.., in order

    // Filled by build():
    quint32 firstFatSector = 0;
    quint32 firstDirSector = 0;
    QList<quint32> startSectors; // per item (mini sector for small streams)
    QByteArray bytes;

    // Returns the new item's directory index, which is one more than its place in items because
    // index 0 is the root entry.
    int add(const QString &name, const QByteArray &data, int parent = 0)
    {
        items.append({name, data, parent, false});
        return int(items.size());
    }
    int addStorage(const QString &name, int parent = 0)
    {
        items.append({name, {}, parent, true});
        return int(items.size());
    }

    // Shift 9 means 512-byte sectors, the only size build() writes.
    qsizetype sectorOffset(quint32 s) const { return qsizetype(Cfb::sectorOffset(s, 9)); }
    // Each 512-byte FAT sector holds 128 four-byte entries. For example, the entry for sector 300
    // is in the third FAT sector (300 / 128 = 2) at byte 4 * 44 = 176.
    qsizetype fatEntryOffset(quint32 s) const
    {
        // FAT sectors are laid out one after another from firstFatSector.
        return sectorOffset(firstFatSector + s / 128) + 4 * (s % 128);
    }
    // Four 128-byte entries share one directory sector. For example, entry 5 is in the second
    // directory sector at byte 128.
    qsizetype dirEntryOffset(int id) const { return sectorOffset(firstDirSector + id / 4) + 128 * (id % 4); }
    void setU32(qsizetype at, quint32 v) { Cfb::putU32(bytes.data() + at, v); }

    QByteArray build()
    {
        QList<QByteArray> sectors;
        std::vector<quint32> fat;
        // Appends data as 512-byte sectors, padding the last one with zeros, and chains each
        // sector to the next in fat. It returns the first sector, or EndOfChain with nothing added
        // when the data is empty. For example, 1000 bytes starting at sector n take n and n + 1,
        // with fat[n] = n + 1 and fat[n + 1] = EndOfChain.
        auto allocate = [&](const QByteArray &data) -> quint32 {
            if (data.isEmpty())
                return Cfb::EndOfChain;
            const quint32 start = quint32(sectors.size());
            for (qsizetype at = 0; at < data.size(); at += 512) {
                QByteArray s = data.mid(at, 512);
                s.resize(512, '\0');
                sectors.append(s);
                // One entry is pushed per sector appended, so fat[i] stays the link of sector i
                // until the FAT's own sectors are added.
                fat.push_back(quint32(sectors.size()));
            }
            fat.back() = Cfb::EndOfChain;
            return start;
        };

        QByteArray mini;
        std::vector<quint32> miniFat;
        startSectors.clear();
        for (const Item &item : items) {
            // Storages and empty streams own no sectors, so their start is EndOfChain and they
            // keep their place in startSectors.
            if (item.storage || item.data.isEmpty()) {
                startSectors.append(Cfb::EndOfChain);
            } else if (item.data.size() < 4096) {
                const quint32 start = quint32(mini.size() / 64);
                QByteArray padded = item.data;
                padded.resize((padded.size() + 63) / 64 * 64, '\0');
                mini += padded;
                for (quint32 i = 0; i < padded.size() / 64; ++i)
                    miniFat.push_back(start + i + 1);
                miniFat.back() = Cfb::EndOfChain;
                startSectors.append(start);
            } else {
                startSectors.append(allocate(item.data));
            }
        }
        // The mini stream and then the mini FAT are stored in regular sectors. The root entry
        // below points at the mini stream and gives its size.
        const quint32 miniStart = allocate(mini);
        QByteArray miniFatBytes(qsizetype(miniFat.size()) * 4, '\0');
        for (std::size_t i = 0; i < miniFat.size(); ++i)
            Cfb::putU32(miniFatBytes.data() + 4 * i, miniFat[i]);
        const quint32 miniFatStart = allocate(miniFatBytes);

        // Holds one 128-byte entry per item, plus the root entry at index 0; the zero fill
        // supplies each name's terminating character.
        QByteArray dir(qsizetype(items.size() + 1) * 128, '\0');
        auto entry = [&](int id, const QString &name, Cfb::ObjectType type, quint32 start, quint64 size) {
            char *p = dir.data() + 128 * id;
            for (int i = 0; i < name.size(); ++i)
                Cfb::putU16(p + 2 * i, name[i].unicode());
            // The name length counts bytes, including the terminating zero character. For example,
            // "Workbook" has 8 characters and is stored as 18.
            Cfb::putU16(p + Cfb::DirEntry::NameLength, quint16(2 * name.size() + 2));
            p[Cfb::DirEntry::ObjectType] = char(type);
            p[Cfb::DirEntry::Color] = 1;
            Cfb::putU32(p + Cfb::DirEntry::LeftSibling, Cfb::NoStream);
            Cfb::putU32(p + Cfb::DirEntry::RightSibling, Cfb::NoStream);
            Cfb::putU32(p + Cfb::DirEntry::Child, Cfb::NoStream);
            Cfb::putU32(p + Cfb::DirEntry::StartSector, start);
            Cfb::putU64(p + Cfb::DirEntry::StreamSize, size);
        };
        entry(0, QStringLiteral("Root Entry"), Cfb::ObjectType::Root, miniStart, quint64(mini.size()));
        // lastChild[p] is the most recent child of storage p, with 0 meaning none yet. This works
        // because children have indexes of 1 and above, so 0, the root, is never anyone's child.
        QList<int> lastChild(items.size() + 1, 0);
        for (int i = 0; i < items.size(); ++i) {
            const Item &item = items[i];
            const int id = i + 1;
            entry(id, item.name, item.storage ? Cfb::ObjectType::Storage : Cfb::ObjectType::Stream, startSectors[i],
                  quint64(item.data.size()));
            // Children of one storage hang off each other's right link.
            const int prev = lastChild[item.parent];
            // The first child of a storage goes into its Child link; each later child goes into
            // the previous sibling's right link, which makes a chain.
            const int link = prev ? 128 * prev + Cfb::DirEntry::RightSibling : 128 * item.parent + Cfb::DirEntry::Child;
            Cfb::putU32(dir.data() + link, quint32(id));
            lastChild[item.parent] = id;
        }
        // The directory goes last among the data sectors, so the FAT sectors come straight after
        // it.
        firstDirSector = allocate(dir);

        // FAT sectors at the end; the FAT must also cover itself and any DIFAT sectors.
        quint32 fatCount = 1, difatCount = 0;
        // The FAT must cover its own sectors and the DIFAT's, and covering them can raise the
        // count again, so the sums repeat until nothing changes. For example, with 16400 sectors
        // the first pass gives 129 FAT sectors and 1 DIFAT sector. The second pass (16530 in all)
        // gives 130 and 1, and the third (16531) gives the same, so the loop stops.
        for (;;) {
            const quint32 total = quint32(sectors.size()) + fatCount + difatCount;
            const quint32 needFat = (total + 127) / 128;
            // The header names 109 FAT sectors. Each DIFAT sector names 127 more, because its last
            // slot is kept for the link to the next DIFAT sector.
            const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
            if (needFat == fatCount && needDifat == difatCount)
                break;
            fatCount = needFat;
            difatCount = needDifat;
        }
        firstFatSector = quint32(sectors.size());
        // The FAT's own sectors are marked FatSect and the DIFAT sectors DifSect. The rest of the
        // last FAT sector is then filled with FreeSect.
        for (quint32 i = 0; i < fatCount; ++i)
            fat.push_back(Cfb::FatSect);
        const quint32 firstDifat = quint32(fat.size());
        for (quint32 i = 0; i < difatCount; ++i)
            fat.push_back(Cfb::DifSect);
        fat.resize(std::size_t(fatCount) * 128, Cfb::FreeSect);

        QByteArray header(512, '\0');
        char *h = header.data();
        memcpy(h, Cfb::Signature, 8);
        Cfb::putU16(h + Cfb::Header::MinorVersion, 0x3E);
        Cfb::putU16(h + Cfb::Header::MajorVersion, 3);
        Cfb::putU16(h + Cfb::Header::ByteOrder, Cfb::ByteOrderMark);
        Cfb::putU16(h + Cfb::Header::SectorShift, 9);
        Cfb::putU16(h + Cfb::Header::MiniSectorShift, 6);
        Cfb::putU32(h + Cfb::Header::NumFatSectors, fatCount);
        Cfb::putU32(h + Cfb::Header::FirstDirSector, firstDirSector);
        Cfb::putU32(h + Cfb::Header::MiniStreamCutoff, 4096);
        Cfb::putU32(h + Cfb::Header::FirstMiniFatSector, miniFatStart);
        // The mini FAT size is counted in whole 512-byte sectors, and it is 0 when no stream went
        // into the mini stream.
        Cfb::putU32(h + Cfb::Header::NumMiniFatSectors,
                    miniFat.empty() ? 0 : quint32((miniFatBytes.size() + 511) / 512));
        // With no DIFAT sectors, the first-DIFAT field holds EndOfChain.
        Cfb::putU32(h + Cfb::Header::FirstDifatSector, difatCount ? firstDifat : Cfb::EndOfChain);
        Cfb::putU32(h + Cfb::Header::NumDifatSectors, difatCount);
        // The header's 109 slots name the first FAT sectors in order, and any slot beyond fatCount
        // holds FreeSect.
        for (int i = 0; i < 109; ++i)
            Cfb::putU32(h + Cfb::Header::Difat + 4 * i, quint32(i) < fatCount ? firstFatSector + i : Cfb::FreeSect);

        bytes = header;
        for (const QByteArray &s : sectors)
            bytes += s;
        QByteArray fatBytes(qsizetype(fat.size()) * 4, '\0');
        for (std::size_t i = 0; i < fat.size(); ++i)
            Cfb::putU32(fatBytes.data() + 4 * i, fat[i]);
        bytes += fatBytes;
        for (quint32 d = 0; d < difatCount; ++d) {
            // A DIFAT sector starts as all-ones bytes, so its unused slots read as all-ones
            // values. Each slot d * 127 + i names the FAT sector after the first 109 that it
            // stands for.
            QByteArray s(512, '\xFF');
            for (quint32 i = 0; i < 127; ++i) {
                const quint32 fatIndex = 109 + d * 127 + i;
                if (fatIndex < fatCount)
                    Cfb::putU32(s.data() + 4 * i, firstFatSector + fatIndex);
            }
            // Byte 508 links to the next DIFAT sector, and in the last one it ends the chain.
            Cfb::putU32(s.data() + 508, d + 1 < difatCount ? firstDifat + d + 1 : Cfb::EndOfChain);
            bytes += s;
        }
        return bytes;
    }
};
