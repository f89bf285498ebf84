#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

class QIODevice;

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

// The same walk over a file of bytes read a few megabytes at a time, handed out in pieces as the
// reads come in, so the records can be worked on while the rest is still being read. Each piece
// holds whole records and the filler between them, in file order, and a walk over a piece finds
// exactly its records; together the pieces hold the records MarcFileWalk::overBytes finds over
// the whole file, and damaged() ends the same. The file is read, never mapped: a file that another
// program shortens or rewrites meanwhile ends the walk where its bytes end, as a damaged file,
// and cannot end this program.
class MarcFileChunks
{
public:
    // skipUtf8Mark: a UTF-8 byte-order mark at the start is no part of the records.
    explicit MarcFileChunks(QIODevice &device, bool skipUtf8Mark, qsizetype readSize = 4 * 1024 * 1024);

    // The next piece; false at the end of the walk, and at once for UTF-16 text.
    bool next(QByteArray &piece);

    // The file starts with a UTF-16 byte-order mark (either order): it is text, not walked here.
    bool wideText() const { return m_wide; }
    qsizetype recordCount() const { return m_records; }
    // Once next() has said false: the walk ended early, after the records found.
    bool damaged() const { return m_stopped && m_records > 0; }
    // Once next() has said false: a read failed, the device's reason; empty when none did.
    QString errorString() const { return m_error; }

private:
    bool fill();

    QIODevice &m_device;
    qsizetype m_readSize;
    bool m_skipUtf8Mark;
    bool m_started = false;
    bool m_wide = false;
    bool m_atEnd = false; // the device has no more bytes
    bool m_walked = false; // the walk has ended
    bool m_stopped = false; // it ended at something that is no record
    QByteArray m_buffer; // bytes read and not yet handed out; it starts where a piece may
    qsizetype m_pos = 0; // where the walk goes on in m_buffer
    qsizetype m_records = 0;
    QString m_error;
};
