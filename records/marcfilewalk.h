#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>

// Where the records of a MARC file lie: the walk over the five-digit record-length fields.
// Line breaks, NULs, blanks and the DOS end-of-file character between records are skipped, since
// many systems write them after each record. The walk ends at the end of the data, or early at
// anything else that is no record: a length field that is no number or cannot be right (under 24,
// or running past the end of the data), or stray bytes. Ending early after at least one record
// marks the file damaged after the records found; data without any record is no MARC file and is
// not called damaged. The walk never takes more steps than there are records.
struct MarcFileWalk {
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    QList<Span> records;
    bool damaged = false; // the walk ended early, after the records found

    // Positions and lengths count bytes.
    static MarcFileWalk overBytes(QByteArrayView data);
    // Positions and lengths count UTF-16 code units.
    static MarcFileWalk overText(QStringView data);
};
