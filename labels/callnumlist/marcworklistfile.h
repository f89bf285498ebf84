#pragma once

#include "records/codepage.h"
#include "records/marcfilewalk.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct MarcCopy;

// A MARC file read whole for the call-number work list. A UTF-16 byte-order mark (either order)
// makes it wide text read with TMARC whatever the UTF-8 box says; otherwise its bytes are read with
// RTMARC, as UTF-8 when the box is ticked (a UTF-8 byte-order mark skipped), else in the configured
// code page. The bytes are kept exactly as the file has them, so record lengths stay true.
class MarcWorkListFile
{
public:
    // The ten text columns of a work-list row, "ISBN" to "등록번호(049$l)".
    static constexpr int kColumns = 10;

    // Reads the file; a file that cannot be read throws std::runtime_error with the reason.
    static MarcWorkListFile read(const QString &path, bool utf8);
    static MarcWorkListFile fromData(const QByteArray &data, bool utf8, CodePage codePage = CodePage::system());

    int recordCount() const { return static_cast<int>(m_walk.records.size()); }
    bool damaged() const { return m_walk.damaged; }
    // What the operator is told about a damaged file: how many records were loaded, and that the
    // file is damaged after the last of them.
    QString damageMessage() const { return damageMessage(recordCount()); }
    // The same for a file read in pieces, of which recordCount records were loaded.
    static QString damageMessage(qsizetype recordCount);

    // The row values of record i (0-based): trimmed of characters of code 32 and below.
    // A record the classes cannot read gives empty values. Given copies, it also receives the
    // copies the record's 049 fields list, their values trimmed in the same way.
    QStringList rowValues(int i, QList<MarcCopy> *copies = nullptr) const;

private:
    bool m_wide = false;
    QString m_text;
    QByteArray m_bytes;
    CodePage m_codePage;
    MarcFileWalk m_walk;
};
