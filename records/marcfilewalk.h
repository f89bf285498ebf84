#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>

// Where the records of a MARC file lie: the walk over the five-digit record-length fields.
// Line breaks, NULs, blanks and the DOS end-of-file character between records are skipped, since
// many systems write them after each record. The walk ends at data that is no record, and at a
// length field that cannot be right (under 24, or running past the end of the data): the records
// before it count, and the file is marked damaged after them. It never takes more steps than
// there are records.
struct MarcFileWalk {
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    QList<Span> records;
    bool damaged = false;   // a bad length field ended the walk

    // Positions and lengths count bytes.
    static MarcFileWalk overBytes(QByteArrayView data);
    // Positions and lengths count UTF-16 code units.
    static MarcFileWalk overText(QStringView data);
};
