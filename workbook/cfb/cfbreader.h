#pragma once

#include "cfbformat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// Reads an OLE2 compound file held in memory: checks the header, builds the FAT from the header's
// DIFAT and the DIFAT chain, reads the mini FAT and the mini stream, walks the directory tree and
// hands out streams by path. Damaged files (chains that loop or leave the file, sectors claimed by
// two chains, sizes beyond the data, directory cycles) give a clear error, never a crash or a hang;
// every loop is bounded by the number of sectors in the file.
class CfbReader
{
public:
    struct Entry {
        int id = -1; // index in the directory
        QString name;
        QString path; // "Workbook", "_VBA_PROJECT_CUR/VBA/dir"
        Cfb::ObjectType type = Cfb::ObjectType::Unknown;
        quint32 startSector = Cfb::EndOfChain;
        quint64 size = 0; // streams only
    };

    // Takes a shallow copy of the bytes. Returns false and sets errorString() when they are not a
    // readable compound file.
    bool open(const QByteArray &bytes);
    QString errorString() const { return m_error; }

    // Storages and streams below the root, parents before their children.
    const QList<Entry> &entries() const { return m_entries; }
    QStringList streamPaths() const;
    // A stream or storage by "/"-separated path, letter case ignored; nullptr when there is none.
    const Entry *find(const QString &path) const;
    bool hasStream(const QString &path) const;

    // Reads a whole stream. Returns false and sets errorString() when it is missing or damaged.
    bool readStream(const QString &path, QByteArray *out);
    bool readStream(const Entry &entry, QByteArray *out);
    // The same, but a stream whose sectors follow each other in the file is not copied: `out`
    // then refers to the bytes given to open(), which must outlive it.
    bool readStreamShared(const QString &path, QByteArray *out);

    int sectorSize() const { return 1 << m_sectorShift; }

private:
    // Who holds a sector: one of these, or FirstStream + the directory index of a stream.
    enum Owner : quint32 { Unclaimed = 0, ByDifat, ByFat, ByDirectory, ByMiniFat, ByMiniStream, FirstStream };

    bool fail(const QString &message);
    bool readHeader();
    bool loadFat();
    bool loadDirectory();
    bool loadMiniStream();
    bool walkTree();
    // Follows a FAT chain from `start`. Stops at ENDOFCHAIN, or after `wanted` sectors when it is
    // not negative. Claims every sector for `owner`; a sector already claimed by another owner, a
    // sector outside the file or a loop is an error.
    bool followChain(quint32 start, qint64 wanted, quint32 owner, std::vector<quint32> *chain);
    bool readChain(const std::vector<quint32> &chain, quint64 size, QByteArray *out) const;
    bool readStreamImpl(const Entry &entry, QByteArray *out, bool shared);
    bool readMiniStream(const Entry &entry, QByteArray *out);
    bool regularSector(quint32 id) const { return id < m_sectorCount; }

    QByteArray m_data;
    QString m_error;
    int m_sectorShift = 9;
    quint32 m_sectorCount = 0; // sectors that start inside the file
    quint32 m_miniCutoff = Cfb::MiniStreamCutoff;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<quint32> m_claims; // Owner per sector
    QByteArray m_directory;
    QByteArray m_miniStream;
    QList<Entry> m_entries;
};
