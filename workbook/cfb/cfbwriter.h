#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Writes an OLE2 compound file (version 3, 512-byte sectors) from storages and streams given by
// path: streams under 4096 bytes go to the mini stream, the FAT grows DIFAT sectors when the
// header's 109 FAT slots are not enough, and every storage's children form a balanced tree in
// the order the format prescribes (shorter names first, then by upper-case text).
class CfbWriter
{
public:
    CfbWriter();

    // "VBA" or "_VBA_PROJECT_CUR/VBA"; parent storages are made as needed.
    void addStorage(const QString &path, const QByteArray &clsid = {});
    void addStream(const QString &path, const QByteArray &data);

    QByteArray build() const;

    // The order of two sibling names in the directory tree.
    static bool nameLess(const QString &a, const QString &b);

private:
    struct Node {
        QString name;
        bool storage = true;
        QByteArray data;
        QByteArray clsid;
        std::vector<int> children;
    };
    int nodeFor(const QString &path, bool storage);

    std::vector<Node> m_nodes;
};
