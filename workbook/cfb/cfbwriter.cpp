/*
 * Builds a version-3 compound file in memory from the nodes that addStorage and addStream create
 * by path, with node 0 as the root. build() sizes everything first: small streams go into the mini
 * stream and mini FAT, big streams are counted, then the directory, and finally a FAT and DIFAT
 * large enough to map themselves. It then assigns sectors in a fixed order, links each storage's
 * children into a name-sorted binary tree, and writes the header and every sector into one
 * zero-filled buffer. A node's index in m_nodes is also its directory entry number.
 */
#include "cfbwriter.h"

#include "cfbformat.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

constexpr int SectorSize = 512;
// Each FAT, mini FAT or DIFAT sector holds this many 4-byte sector ids; a DIFAT sector spends its
// last one on the link to the next.
constexpr int IdsPerSector = SectorSize / 4;

qint64 sectorsFor(qint64 bytes, qint64 unit) { return (bytes + unit - 1) / unit; }

// Appends a chain of `count` sectors starting at `first` to a FAT.
void chain(std::vector<quint32> &table, quint32 first, qint64 count)
{
    // The table must already hold first + count entries; each entry points at the next sector, the
    // last holds EndOfChain, and a count of 0 writes nothing.
    for (qint64 i = 0; i < count; ++i)
        table[first + i] = (i + 1 < count) ? quint32(first + i + 1) : Cfb::EndOfChain;
}

} // namespace

CfbWriter::CfbWriter() { m_nodes.push_back(Node{QStringLiteral("Root Entry"), true, {}, {}, {}}); }

bool CfbWriter::nameLess(const QString &a, const QString &b)
{
    // Shorter names sort first whatever their letters, so "VBA" precedes "PROJECT"; equal lengths
    // compare upper-cased UTF-16 units, putting "dir" before "VBA".
    if (a.size() != b.size())
        return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].toUpper().unicode();
        const char16_t y = b[i].toUpper().unicode();
        if (x != y)
            return x < y;
    }
    return false;
}

int CfbWriter::nodeFor(const QString &path, bool storage)
{
    int current = 0;
    // Empty parts are skipped, so "/a//b" equals "a/b" and an empty path yields the root.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Names are cut before matching, so two long names that agree up to MaxNameChars become
        // one node.
        const QString name = parts[i].left(Cfb::DirEntry::MaxNameChars);
        const bool last = i + 1 == parts.size();
        int found = -1;
        for (int child : m_nodes[current].children)
            if (m_nodes[child].name.compare(name, Qt::CaseInsensitive) == 0)
                found = child;
        if (found < 0) {
            found = int(m_nodes.size());
            // Only a node created for the last part takes `storage`; parents made on the way are
            // storages, and an existing node keeps its kind.
            m_nodes.push_back(Node{name, last ? storage : true, {}, {}, {}});
            m_nodes[current].children.push_back(found);
        }
        current = found;
    }
    return current;
}

void CfbWriter::addStorage(const QString &path, const QByteArray &clsid) { m_nodes[nodeFor(path, true)].clsid = clsid; }

void CfbWriter::addStream(const QString &path, const QByteArray &data) { m_nodes[nodeFor(path, false)].data = data; }

QByteArray CfbWriter::build() const
{
    const int n = int(m_nodes.size());
    // --- where every stream goes
    std::vector<quint32> start(n, Cfb::EndOfChain);
    QByteArray mini;
    std::vector<quint32> miniFat;
    qint64 bigSectors = 0;
    // Small streams are packed now, in node order, each padded to whole mini sectors; start[i] is
    // then a mini sector index. Storages and empty streams keep EndOfChain.
    for (int i = 1; i < n; ++i) {
        const Node &node = m_nodes[i];
        if (node.storage || node.data.isEmpty())
            continue;
        if (node.data.size() < qsizetype(Cfb::MiniStreamCutoff)) {
            const qint64 count = sectorsFor(node.data.size(), Cfb::MiniSectorSize);
            start[i] = quint32(miniFat.size());
            miniFat.resize(miniFat.size() + count);
            chain(miniFat, start[i], count);
            mini.append(node.data);
            mini.append(int(count * Cfb::MiniSectorSize - node.data.size()), '\0');
        } else {
            bigSectors += sectorsFor(node.data.size(), SectorSize);
        }
    }
    const qint64 miniSectors = sectorsFor(mini.size(), SectorSize);
    const qint64 dirSectors = sectorsFor(qint64(n) * Cfb::DirEntrySize, SectorSize);
    const qint64 miniFatSectors = sectorsFor(qint64(miniFat.size()) * 4, SectorSize);
    const qint64 dataSectors = bigSectors + miniSectors + dirSectors + miniFatSectors;
    // The FAT must also map its own and the DIFAT's sectors, so both counts grow until they cover
    // themselves. Example: with 300 data sectors, 1 FAT sector gives a total of 301, which needs
    // 3; 3 gives 303, still 3, so the loop stops. Counts only grow, so it ends.
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    for (;;) {
        const qint64 total = dataSectors + fatSectors + difatSectors;
        const qint64 needFat = sectorsFor(total, IdsPerSector);
        const qint64 needDifat =
            needFat > Cfb::HeaderDifatCount ? sectorsFor(needFat - Cfb::HeaderDifatCount, IdsPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, needFat);
        difatSectors = std::max(difatSectors, needDifat);
    }
    std::vector<quint32> fat(size_t(fatSectors * IdsPerSector), Cfb::FreeSect);

    // --- sector order: big streams, mini stream, directory, mini FAT, FAT, DIFAT
    quint32 next = 0;
    // Big streams come first, back to back from sector 0, so each chain is consecutive sectors.
    for (int i = 1; i < n; ++i) {
        const Node &node = m_nodes[i];
        if (node.storage || node.data.size() < qsizetype(Cfb::MiniStreamCutoff))
            continue;
        const qint64 count = sectorsFor(node.data.size(), SectorSize);
        start[i] = next;
        chain(fat, next, count);
        next += quint32(count);
    }
    // Without a mini stream the start is EndOfChain and nothing is chained; the mini FAT below
    // works the same way.
    const quint32 miniStart = miniSectors ? next : Cfb::EndOfChain;
    chain(fat, next, miniSectors);
    next += quint32(miniSectors);
    const quint32 dirStart = next;
    chain(fat, next, dirSectors);
    next += quint32(dirSectors);
    const quint32 miniFatStart = miniFatSectors ? next : Cfb::EndOfChain;
    chain(fat, next, miniFatSectors);
    next += quint32(miniFatSectors);
    const quint32 fatStart = next;
    for (qint64 i = 0; i < fatSectors; ++i)
        fat[next++] = Cfb::FatSect;
    const quint32 difatStart = difatSectors ? next : Cfb::EndOfChain;
    for (qint64 i = 0; i < difatSectors; ++i)
        fat[next++] = Cfb::DifSect;
    // The root entry's start sector is where the mini stream begins.
    start[0] = miniStart;

    // --- directory tree: each storage's children as a balanced tree, all black
    std::vector<quint32> left(n, Cfb::NoStream), right(n, Cfb::NoStream), child(n, Cfb::NoStream);
    // Example: sorted children a, b, c, d, e make c the storage's child, with b (a on its left) to
    // its left and e (d on its left) to its right.
    for (int i = 0; i < n; ++i) {
        std::vector<int> kids = m_nodes[i].children;
        std::sort(kids.begin(), kids.end(),
                  [this](int a, int b) { return nameLess(m_nodes[a].name, m_nodes[b].name); });
        auto balance = [&](auto &&self, int lo, int hi) -> quint32 {
            if (lo >= hi)
                return Cfb::NoStream;
            const int mid = (lo + hi) / 2;
            const int node = kids[mid];
            left[node] = self(self, lo, mid);
            right[node] = self(self, mid + 1, hi);
            return quint32(node);
        };
        child[i] = balance(balance, 0, int(kids.size()));
    }

    // --- bytes
    const qint64 totalSectors = next;
    // The buffer starts zeroed, so stream tail padding, unused directory slots and name
    // terminators need no writes.
    QByteArray out(int(Cfb::HeaderSize + totalSectors * SectorSize), '\0');
    char *h = out.data();
    std::memcpy(h, Cfb::Signature, sizeof Cfb::Signature);
    Cfb::putU16(h + Cfb::Header::MinorVersion, 0x003E);
    Cfb::putU16(h + Cfb::Header::MajorVersion, Cfb::MajorVersion3);
    Cfb::putU16(h + Cfb::Header::ByteOrder, Cfb::ByteOrderMark);
    Cfb::putU16(h + Cfb::Header::SectorShift, 9);
    Cfb::putU16(h + Cfb::Header::MiniSectorShift, Cfb::MiniSectorShift);
    Cfb::putU32(h + Cfb::Header::NumFatSectors, quint32(fatSectors));
    Cfb::putU32(h + Cfb::Header::FirstDirSector, dirStart);
    Cfb::putU32(h + Cfb::Header::MiniStreamCutoff, Cfb::MiniStreamCutoff);
    Cfb::putU32(h + Cfb::Header::FirstMiniFatSector, miniFatStart);
    Cfb::putU32(h + Cfb::Header::NumMiniFatSectors, quint32(miniFatSectors));
    Cfb::putU32(h + Cfb::Header::FirstDifatSector, difatStart);
    Cfb::putU32(h + Cfb::Header::NumDifatSectors, quint32(difatSectors));
    auto sectorPtr = [&](quint32 s) { return out.data() + Cfb::HeaderSize + qint64(s) * SectorSize; };
    // The header lists the first HeaderDifatCount FAT sectors; its unused slots get FreeSect.
    for (int i = 0; i < Cfb::HeaderDifatCount; ++i)
        Cfb::putU32(h + Cfb::Header::Difat + 4 * i, i < fatSectors ? fatStart + quint32(i) : Cfb::FreeSect);
    for (qint64 d = 0; d < difatSectors; ++d) {
        char *p = sectorPtr(quint32(difatStart + d));
        for (int k = 0; k < IdsPerSector - 1; ++k) {
            // Slot k of DIFAT sector d names FAT sector HeaderDifatCount + 127·d + k.
            const qint64 fatIndex = Cfb::HeaderDifatCount + d * (IdsPerSector - 1) + k;
            Cfb::putU32(p + 4 * k, fatIndex < fatSectors ? fatStart + quint32(fatIndex) : Cfb::FreeSect);
        }
        Cfb::putU32(p + 4 * (IdsPerSector - 1), d + 1 < difatSectors ? quint32(difatStart + d + 1) : Cfb::EndOfChain);
    }
    // FAT sectors are consecutive, so the whole table is written as one run from fatStart.
    for (size_t i = 0; i < fat.size(); ++i)
        Cfb::putU32(sectorPtr(fatStart) + 4 * i, fat[i]);
    std::vector<quint32> miniFatPadded = miniFat;
    // With no mini FAT this is empty and nothing is written.
    miniFatPadded.resize(size_t(miniFatSectors * IdsPerSector), Cfb::FreeSect);
    for (size_t i = 0; i < miniFatPadded.size(); ++i)
        Cfb::putU32(sectorPtr(miniFatStart) + 4 * i, miniFatPadded[i]);
    if (miniSectors)
        std::memcpy(sectorPtr(miniStart), mini.constData(), size_t(mini.size()));
    for (int i = 1; i < n; ++i) {
        const Node &node = m_nodes[i];
        if (!node.storage && node.data.size() >= qsizetype(Cfb::MiniStreamCutoff))
            std::memcpy(sectorPtr(start[i]), node.data.constData(), size_t(node.data.size()));
    }
    // Every directory slot gets NoStream links, even the unused ones past the last node.
    for (qint64 i = 0; i < dirSectors * (SectorSize / Cfb::DirEntrySize); ++i) {
        char *e = sectorPtr(dirStart) + i * Cfb::DirEntrySize;
        Cfb::putU32(e + Cfb::DirEntry::LeftSibling, Cfb::NoStream);
        Cfb::putU32(e + Cfb::DirEntry::RightSibling, Cfb::NoStream);
        Cfb::putU32(e + Cfb::DirEntry::Child, Cfb::NoStream);
        if (i >= n)
            continue;
        const Node &node = m_nodes[size_t(i)];
        for (qsizetype k = 0; k < node.name.size(); ++k)
            Cfb::putU16(e + 2 * k, node.name[k].unicode());
        // The length counts bytes including the terminating zero: "VBA" gives 8.
        Cfb::putU16(e + Cfb::DirEntry::NameLength, quint16(2 * (node.name.size() + 1)));
        const auto type = i == 0 ? Cfb::ObjectType::Root
            : node.storage       ? Cfb::ObjectType::Storage
                                 : Cfb::ObjectType::Stream;
        e[Cfb::DirEntry::ObjectType] = char(type);
        e[Cfb::DirEntry::Color] = char(Cfb::Color::Black);
        Cfb::putU32(e + Cfb::DirEntry::LeftSibling, left[size_t(i)]);
        Cfb::putU32(e + Cfb::DirEntry::RightSibling, right[size_t(i)]);
        Cfb::putU32(e + Cfb::DirEntry::Child, child[size_t(i)]);
        // A clsid of any other length stays zero.
        if (node.clsid.size() == 16)
            std::memcpy(e + Cfb::DirEntry::Clsid, node.clsid.constData(), 16);
        // The root's size is the padded mini stream length; storages get size 0 and start sector
        // 0.
        const quint64 size = i == 0 ? quint64(mini.size()) : node.storage ? 0 : quint64(node.data.size());
        Cfb::putU32(e + Cfb::DirEntry::StartSector, node.storage && i != 0 ? 0 : start[size_t(i)]);
        Cfb::putU64(e + Cfb::DirEntry::StreamSize, size);
    }
    return out;
}
