#pragma once

#include "biffsheetwriter.h"
#include "biffstyles.h"
#include "workbook/sheettable.h"

#include <QHash>
#include <QStringList>

// The strings a writer adds to a workbook's shared string table: new strings get indices after
// the `base` strings already there; a string added twice is stored once.
class BiffStringTable
{
public:
    explicit BiffStringTable(quint32 base = 0) : m_base(base) { }
    quint32 add(const QString &text);
    const QStringList &strings() const { return m_strings; }
    quint32 references() const { return m_references; }

private:
    quint32 m_base;
    quint32 m_references = 0;
    QStringList m_strings;
    QHash<QString, quint32> m_index;
};

// Turns a table's cells into BIFF8 row records: number cells as RK (integers that fit) or NUMBER,
// texts as LABELSST into the string table, empty cells with a format as BLANK.
class BiffSheetCells
{
public:
    struct Result {
        std::vector<BiffSheetWriter::Row> rows;
        quint16 lastColumnPlusOne = 0;
    };
    static Result build(const SheetTable &table, BiffStyles &styles, BiffStringTable &strings);

    // DEFCOLWIDTH and one COLINFO per column with a width in pixels.
    static QByteArray columnRecords(const QList<int> &widthsPx, quint16 xf);
    // Column width in 1/256 of a character of the default font for a width in pixels.
    static quint16 widthUnits(int px);
};
