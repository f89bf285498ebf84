#pragma once

#include "biffbuffer.h"

#include <vector>

// Writes the shared string table: strings laid into an SST record and as many CONTINUE records
// as they need, split the way BIFF8 allows (a string's header never split, characters split on
// whole characters with a fresh option byte at the start of the next record), then the EXTSST
// index of every n-th string's position.
class BiffSstWriter
{
public:
    struct Start {
        quint32 streamPos; // where the string's header begins
        quint16 recordOffset; // from the start of its SST or CONTINUE record, header included
    };

    explicit BiffSstWriter(BiffBuffer &out) : m_out(out) { }

    // A new SST record with its two counts.
    void beginSst(quint32 total, quint32 unique);
    // Continues a table whose records are already in the stream: its last record, whose header is
    // at recordPos and whose data ends where the stream ends, is filled first, as Excel does (an
    // SST record left without strings is more than some readers can take), then CONTINUE records.
    void resume(qint64 recordPos);
    void add(const QString &text);
    void finish();

    const std::vector<Start> &starts() const { return m_starts; }

    // EXTSST over the given string starts (all strings of the table, old and new, in order).
    static void writeExtSst(BiffBuffer &out, const std::vector<Start> &starts);

private:
    qint64 room() const { return BiffBuffer::MaxRecordData - (m_out.pos() - m_record - 4); }
    void nextRecord();

    BiffBuffer &m_out;
    qint64 m_record = -1;
    std::vector<Start> m_starts;
};
