#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The mirror's optional integrity list "SHA256SUMS" in the format sha256sum writes:
// 64 hexadecimal digits, a blank, a blank or "*", the path relative to the mirror's root.
class ChecksumList
{
public:
    static inline const QString kFileName = QStringLiteral("SHA256SUMS");

    // Lines that are not checksum lines are ignored; "./" before a path is dropped.
    static ChecksumList parse(const QByteArray &text);

    bool isEmpty() const { return m_sums.isEmpty(); }
    bool contains(const QString &relativePath) const { return m_sums.contains(relativePath); }
    // The expected digest (raw bytes) of a path relative to the root, such as "data/list.txt".
    QByteArray digest(const QString &relativePath) const { return m_sums.value(relativePath); }

private:
    QHash<QString, QByteArray> m_sums;
};
