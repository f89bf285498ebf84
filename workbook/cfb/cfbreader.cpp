/*
 * Reads an OLE2 compound file held in memory and hands out its streams by path. open resets the
 * reader and runs five stages in a fixed order, each resting on the one before: the header gives
 * the sector size and count, the FAT is gathered from the header and DIFAT lists, the directory is
 * read through the FAT, its tree is flattened into entries with slash-joined paths, and the mini
 * FAT and mini stream are loaded. m_claims records which structure owns each sector, for all
 * stages and for later stream reads alike, so a shared or looping chain is reported as damage.
 * Each failure stores a message through fail and returns false.
 */
#include "cfbreader.h"

#include <QStringList>
#include <cstring>

using namespace Cfb;

namespace {

QString damaged(const QString &what) { return QStringLiteral("파일이 손상되었습니다 (%1)").arg(what); }

// NameLength counts bytes including the terminator, so 18 allows at most 9 code units. A length
// that is odd, below 2 or above 64 falls back to 64, and reading still stops at the first zero
// unit.
QString entryName(const char *p)
{
    int bytes = getU16(p + DirEntry::NameLength);
    if (bytes < 2 || bytes > 64 || bytes % 2 != 0)
        bytes = 64; // a bad length: read up to the terminator instead
    const int maxChars = bytes / 2;
    QString name;
    for (int i = 0; i < maxChars; ++i) {
        const quint16 c = getU16(p + 2 * i);
        if (c == 0)
            break;
        name.append(QChar(c));
    }
    return name;
}

} // namespace

// Returns false so that a stage can end with return fail(...).
bool CfbReader::fail(const QString &message)
{
    m_error = message;
    return false;
}

// Assigning a fresh reader drops the error, entries and claims of any earlier open. The && chain
// stops at the first stage that fails, which leaves that stage's message in place.
bool CfbReader::open(const QByteArray &bytes)
{
    *this = CfbReader();
    m_data = bytes;
    return readHeader() && loadFat() && loadDirectory() && walkTree() && loadMiniStream();
}

bool CfbReader::readHeader()
{
    const char *h = m_data.constData();
    // The signature is tested before the length, so input that is not a compound file gets that
    // message even when it is short.
    if (!hasSignature(h, m_data.size()))
        return fail(QStringLiteral("OLE2 복합 문서 형식이 아닙니다"));
    if (m_data.size() < HeaderSize)
        return fail(damaged(QStringLiteral("헤더가 잘렸습니다")));
    const quint16 shift = getU16(h + Header::SectorShift);
    if (shift != 9 && shift != 12)
        return fail(damaged(QStringLiteral("섹터 크기 %1").arg(shift)));
    if (getU16(h + Header::MiniSectorShift) != MiniSectorShift)
        return fail(damaged(QStringLiteral("미니 섹터 크기")));
    m_sectorShift = shift;
    // The header fills the first sector-sized slot, which is why sectorOffset adds one. A final
    // partial sector still counts: a 2000-byte file with 512-byte sectors has (1488 + 511) >> 9 =
    // 3 sectors.
    const qint64 body = m_data.size() - (qint64(1) << shift);
    if (body <= 0)
        return fail(damaged(QStringLiteral("섹터가 없습니다")));
    m_sectorCount = quint32((body + (qint64(1) << shift) - 1) >> shift);
    m_miniCutoff = getU32(h + Header::MiniStreamCutoff);
    if (m_miniCutoff != MiniStreamCutoff)
        m_miniCutoff = MiniStreamCutoff; // every writer uses 4096; other values are damage
    // Every sector starts unclaimed, and later stages tag each sector they use.
    m_claims.assign(m_sectorCount, Unclaimed);
    return true;
}

// Gathers the FAT sector ids, first from the header's 109 slots and then along the DIFAT chain,
// and copies those sectors into m_fat in list order.
bool CfbReader::loadFat()
{
    const char *h = m_data.constData();
    const quint32 fatCount = getU32(h + Header::NumFatSectors);
    if (fatCount == 0 || fatCount > m_sectorCount)
        return fail(damaged(QStringLiteral("FAT 섹터 수 %1").arg(fatCount)));

    std::vector<quint32> fatSectors;
    fatSectors.reserve(fatCount);
    for (int i = 0; i < HeaderDifatCount && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(getU32(h + Header::Difat + 4 * i));

    // DIFAT sectors: each holds (sector size / 4 - 1) FAT sector ids and then the next DIFAT sector.
    const int perDifat = sectorSize() / 4 - 1;
    quint32 difat = getU32(h + Header::FirstDifatSector);
    while (fatSectors.size() < fatCount && difat != EndOfChain && difat != FreeSect) {
        if (!regularSector(difat))
            return fail(damaged(QStringLiteral("DIFAT 섹터 %1이(가) 파일 밖에 있습니다").arg(difat)));
        // A DIFAT chain that returns to a sector finds it already claimed, so a loop ends in an
        // error rather than running forever.
        if (m_claims[difat] != Unclaimed)
            return fail(damaged(QStringLiteral("DIFAT 체인이 순환합니다")));
        m_claims[difat] = ByDifat;
        const qint64 offset = qint64(sectorOffset(difat, m_sectorShift));
        if (offset + sectorSize() > m_data.size())
            return fail(damaged(QStringLiteral("DIFAT 섹터 %1이(가) 잘렸습니다").arg(difat)));
        const char *p = h + offset;
        // With 512-byte sectors, each DIFAT sector yields 127 ids, and its last slot names the
        // next DIFAT sector.
        for (int i = 0; i < perDifat && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(getU32(p + 4 * i));
        difat = getU32(p + 4 * perDifat);
    }
    if (fatSectors.size() < fatCount)
        return fail(damaged(QStringLiteral("FAT 섹터 목록이 모자랍니다")));

    const int perFat = sectorSize() / 4;
    // Entries that a truncated final FAT sector cannot supply stay FreeSect.
    m_fat.assign(std::size_t(fatCount) * perFat, FreeSect);
    for (quint32 i = 0; i < fatCount; ++i) {
        const quint32 s = fatSectors[i];
        if (!regularSector(s))
            return fail(damaged(QStringLiteral("FAT 섹터 %1이(가) 파일 밖에 있습니다").arg(s)));
        if (m_claims[s] != Unclaimed)
            return fail(damaged(QStringLiteral("섹터 %1이(가) 두 번 쓰였습니다").arg(s)));
        m_claims[s] = ByFat;
        const qint64 offset = qint64(sectorOffset(s, m_sectorShift));
        const qint64 available = qMin<qint64>(sectorSize(), m_data.size() - offset);
        for (int j = 0; j < available / 4; ++j)
            m_fat[std::size_t(i) * perFat + j] = getU32(h + offset + 4 * j);
    }
    return true;
}

// A negative wanted means the length is unknown, and the walk ends at EndOfChain or FreeSect. With
// a known count, FreeSect or an out-of-range id ends the walk only once enough sectors are
// collected, and the chain is then cut back to that count.
bool CfbReader::followChain(quint32 start, qint64 wanted, quint32 owner, std::vector<quint32> *chain)
{
    // The whole chain is walked and claimed, also past the sectors the data needs: a chain that
    // runs on into another stream's sectors shows a damaged FAT.
    chain->clear();
    // visited catches a loop within this chain, and m_claims catches a sector owned by another
    // chain. The same owner may walk its own chain again, so a stream can be read twice.
    std::vector<bool> visited(m_sectorCount, false);
    quint32 s = start;
    for (;;) {
        const bool enough = wanted >= 0 && qint64(chain->size()) >= wanted;
        if (s == EndOfChain || ((enough || wanted < 0) && s == FreeSect))
            break;
        if (!regularSector(s) || s >= m_fat.size()) {
            if (enough)
                break; // junk after the data that counts
            // The id is cast to a signed value so that special ids print as small negatives;
            // FreeSect prints as -1.
            return fail(damaged(QStringLiteral("섹터 %1이(가) 파일 밖에 있습니다").arg(qint64(qint32(s)))));
        }
        if (visited[s])
            return fail(damaged(QStringLiteral("섹터 체인이 순환합니다")));
        if (m_claims[s] != Unclaimed && m_claims[s] != owner)
            return fail(damaged(QStringLiteral("섹터 %1이(가) 두 스트림에 쓰였습니다").arg(s)));
        visited[s] = true;
        m_claims[s] = owner;
        chain->push_back(s);
        s = m_fat[s];
    }
    if (wanted >= 0 && qint64(chain->size()) > wanted)
        chain->resize(std::size_t(wanted));
    return true;
}

// Fails only when size exceeds the chain's capacity. Parts of sectors that lie past the end of the
// file are zero-filled. For 1000 bytes with 512-byte sectors, it copies 512 bytes and then 488.
bool CfbReader::readChain(const std::vector<quint32> &chain, quint64 size, QByteArray *out) const
{
    const quint64 capacity = quint64(chain.size()) << m_sectorShift;
    if (size > capacity)
        return false;
    out->resize(qsizetype(size));
    char *dst = out->data();
    quint64 done = 0;
    for (quint32 s : chain) {
        if (done >= size)
            break;
        const qint64 offset = qint64(sectorOffset(s, m_sectorShift));
        const quint64 take = qMin<quint64>(quint64(sectorSize()), size - done);
        // Clamped to zero when a sector starts past the end of the file.
        const qint64 available = qBound<qint64>(0, m_data.size() - offset, qint64(take));
        std::memcpy(dst + done, m_data.constData() + offset, std::size_t(available));
        if (quint64(available) < take)
            std::memset(dst + done + available, 0, std::size_t(take - quint64(available)));
        done += take;
    }
    return true;
}

bool CfbReader::loadDirectory()
{
    std::vector<quint32> chain;
    if (!followChain(getU32(m_data.constData() + Header::FirstDirSector), -1, ByDirectory, &chain))
        return false;
    if (chain.empty())
        return fail(damaged(QStringLiteral("디렉터리가 없습니다")));
    // The size asked for equals the chain's capacity, so this read cannot fail. The directory is
    // therefore whole sectors long and always holds entry 0.
    readChain(chain, quint64(chain.size()) << m_sectorShift, &m_directory);
    const char *root = m_directory.constData();
    if (ObjectType(quint8(root[DirEntry::ObjectType])) != ObjectType::Root)
        return fail(damaged(QStringLiteral("루트 항목이 없습니다")));
    return true;
}

// Storages wait in a queue, and each one's children are listed before the next storage's children.
// seen covers the whole directory and starts with the root marked, so any entry reached twice is
// damage.
bool CfbReader::walkTree()
{
    const int count = int(m_directory.size() / DirEntrySize);
    std::vector<bool> seen(std::size_t(count), false);
    seen[0] = true;
    struct Pending {
        quint32 id;
        QString parentPath;
    };
    auto entryAt = [this](quint32 id) { return m_directory.constData() + qsizetype(id) * DirEntrySize; };
    // A storage's children form a binary tree through the sibling links; walk it in order so
    // that names come out sorted the way the file keeps them.
    QList<Pending> storages{{getU32(entryAt(0) + DirEntry::Child), QString()}};
    while (!storages.isEmpty()) {
        const Pending storage = storages.takeFirst();
        QList<quint32> stack;
        quint32 node = storage.id;
        // An in-order walk without recursion: push the left spine, take the last node, record it,
        // then move right.
        while (node != NoStream || !stack.isEmpty()) {
            while (node != NoStream) {
                if (node >= quint32(count))
                    return fail(damaged(QStringLiteral("디렉터리 항목 %1이(가) 없습니다").arg(node)));
                if (seen[node])
                    return fail(damaged(QStringLiteral("디렉터리가 순환합니다")));
                seen[node] = true;
                stack.append(node);
                node = getU32(entryAt(node) + DirEntry::LeftSibling);
            }
            const quint32 id = stack.takeLast();
            const char *p = entryAt(id);
            Entry e;
            e.id = int(id);
            e.name = entryName(p);
            e.path = storage.parentPath.isEmpty() ? e.name : storage.parentPath + u'/' + e.name;
            e.type = ObjectType(quint8(p[DirEntry::ObjectType]));
            e.startSector = getU32(p + DirEntry::StartSector);
            e.size = getU64(p + DirEntry::StreamSize);
            if (m_sectorShift == 9)
                e.size &= 0xFFFFFFFFu; // version 3 writers leave garbage in the high half
            // A storage's own children wait until the current storage is finished, and its path
            // becomes their prefix.
            if (e.type == ObjectType::Storage)
                storages.append({getU32(p + DirEntry::Child), e.path});
            // Root and unknown entries are kept out of m_entries.
            if (e.type == ObjectType::Storage || e.type == ObjectType::Stream)
                m_entries.append(e);
            node = getU32(p + DirEntry::RightSibling);
        }
    }
    return true;
}

bool CfbReader::loadMiniStream()
{
    const char *h = m_data.constData();
    std::vector<quint32> chain;
    // The mini FAT's length is unknown, and the chain may be empty.
    if (!followChain(getU32(h + Header::FirstMiniFatSector), -1, ByMiniFat, &chain))
        return false;
    QByteArray bytes;
    readChain(chain, quint64(chain.size()) << m_sectorShift, &bytes);
    m_miniFat.resize(std::size_t(bytes.size() / 4));
    for (std::size_t i = 0; i < m_miniFat.size(); ++i)
        m_miniFat[i] = getU32(bytes.constData() + 4 * i);

    const char *root = m_directory.constData();
    quint64 size = getU64(root + DirEntry::StreamSize);
    if (m_sectorShift == 9)
        size &= 0xFFFFFFFFu;
    const quint32 start = getU32(root + DirEntry::StartSector);
    // A file with no small streams has no mini stream, and that is not damage.
    if (size == 0 || start == EndOfChain)
        return true;
    // Rounded up, so 5000 bytes in 512-byte sectors need 10. The check below rejects sizes larger
    // than the file before any walk begins.
    const qint64 wanted = qint64((size + quint64(sectorSize()) - 1) >> m_sectorShift);
    if (wanted > qint64(m_sectorCount))
        return fail(damaged(QStringLiteral("미니 스트림 크기 %1").arg(size)));
    if (!followChain(start, wanted, ByMiniStream, &chain))
        return false;
    if (!readChain(chain, size, &m_miniStream))
        return fail(damaged(QStringLiteral("미니 스트림이 잘렸습니다")));
    return true;
}

// The paths come out in walkTree's order.
QStringList CfbReader::streamPaths() const
{
    QStringList paths;
    for (const Entry &e : m_entries)
        if (e.type == ObjectType::Stream)
            paths.append(e.path);
    return paths;
}

// The match ignores case and the first matching entry wins. The pointer stays valid only while
// m_entries is unchanged.
const CfbReader::Entry *CfbReader::find(const QString &path) const
{
    for (const Entry &e : m_entries)
        if (e.path.compare(path, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool CfbReader::hasStream(const QString &path) const
{
    const Entry *e = find(path);
    return e && e->type == ObjectType::Stream;
}

bool CfbReader::readStream(const QString &path, QByteArray *out)
{
    const Entry *e = find(path);
    if (!e || e->type != ObjectType::Stream)
        return fail(QStringLiteral("스트림 '%1'이(가) 없습니다").arg(path));
    return readStream(*e, out);
}

bool CfbReader::readStream(const Entry &entry, QByteArray *out) { return readStreamImpl(entry, out, false); }

bool CfbReader::readStreamShared(const QString &path, QByteArray *out)
{
    const Entry *e = find(path);
    if (!e || e->type != ObjectType::Stream)
        return fail(QStringLiteral("스트림 '%1'이(가) 없습니다").arg(path));
    return readStreamImpl(*e, out, true);
}

// Claims the stream's sectors under FirstStream plus its directory id, so every stream has its own
// owner tag.
bool CfbReader::readStreamImpl(const Entry &entry, QByteArray *out, bool shared)
{
    out->clear();
    if (entry.size == 0)
        return true;
    // The test is strictly below the cutoff, so a stream of exactly 4096 bytes goes through the
    // FAT.
    if (entry.size < m_miniCutoff)
        return readMiniStream(entry, out);
    const qint64 wanted = qint64((entry.size + quint64(sectorSize()) - 1) >> m_sectorShift);
    if (wanted > qint64(m_sectorCount))
        return fail(damaged(QStringLiteral("스트림 '%1'의 크기 %2").arg(entry.path).arg(entry.size)));
    std::vector<quint32> chain;
    if (!followChain(entry.startSector, wanted, FirstStream + quint32(entry.id), &chain))
        return false;
    // When shared is set and the chain is one unbroken run lying inside the file, the result is a
    // fromRawData view into m_data without a copy, valid only while that data lives. In every
    // other case the bytes are copied.
    if (shared && !chain.empty() && chain.back() - chain.front() + 1 == chain.size()) {
        const qint64 offset = qint64(sectorOffset(chain.front(), m_sectorShift));
        // Unlike readChain, this path does no zero-filling: the whole size must lie inside the
        // file.
        bool consecutive = offset + qint64(entry.size) <= m_data.size();
        for (std::size_t i = 1; consecutive && i < chain.size(); ++i)
            consecutive = chain[i] == chain[i - 1] + 1;
        if (consecutive) {
            *out = QByteArray::fromRawData(m_data.constData() + offset, qsizetype(entry.size));
            return true;
        }
    }
    if (!readChain(chain, entry.size, out))
        return fail(damaged(QStringLiteral("스트림 '%1'이(가) 잘렸습니다").arg(entry.path)));
    return true;
}

// Follows the mini FAT through 64-byte mini sectors in m_miniStream. A 100-byte stream needs 2 of
// them, taking 64 bytes and then 36.
bool CfbReader::readMiniStream(const Entry &entry, QByteArray *out)
{
    const quint64 miniCount = quint64(m_miniStream.size()) >> MiniSectorShift;
    const quint64 wanted = (entry.size + MiniSectorSize - 1) >> MiniSectorShift;
    if (wanted > miniCount)
        return fail(damaged(QStringLiteral("스트림 '%1'이(가) 미니 스트림보다 큽니다").arg(entry.path)));
    out->resize(qsizetype(entry.size));
    std::vector<bool> seen(std::size_t(miniCount), false);
    quint32 s = entry.startSector;
    quint64 done = 0;
    for (quint64 i = 0; i < wanted; ++i) {
        if (s >= miniCount || s >= m_miniFat.size())
            return fail(damaged(QStringLiteral("미니 섹터 %1이(가) 범위 밖에 있습니다").arg(s)));
        if (seen[s])
            return fail(damaged(QStringLiteral("미니 섹터 체인이 순환합니다")));
        seen[s] = true;
        const quint64 take = qMin<quint64>(MiniSectorSize, entry.size - done);
        std::memcpy(out->data() + done, m_miniStream.constData() + (qsizetype(s) << MiniSectorShift), take);
        done += take;
        s = m_miniFat[s];
    }
    return true;
}
