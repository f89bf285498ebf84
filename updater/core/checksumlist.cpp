/*
 * Parses sha256sum output line by line into a map from relative path to 32-byte digest, skipping
 * any malformed line.
 */
#include "updater/core/checksumlist.h"

#include <QList>

ChecksumList ChecksumList::parse(const QByteArray &text)
{
    ChecksumList list;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // At least 67 bytes: 64 digits, two separators and one path byte.
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*'))
            continue;
        const QByteArray hex = line.left(64);
        const QByteArray digest = QByteArray::fromHex(hex);
        // The round trip rejects non-hex digits, which fromHex skips; uppercase passes via
        // toLower.
        if (digest.size() != 32 || digest.toHex() != hex.toLower())
            continue;
        QString path = QString::fromUtf8(line.mid(66));
        while (path.startsWith(QLatin1String("./")))
            path.remove(0, 2);
        while (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        // For a duplicate path the later line wins.
        if (!path.isEmpty())
            list.m_sums.insert(path, digest);
    }
    return list;
}
