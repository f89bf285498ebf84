#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The shared strings of a workbook, kept compactly: every text in one buffer and the offset where
// each ends, so that a string costs four bytes beyond its characters, however many there are (a
// small hostile file can declare tens of millions of empty ones). Their number is capped.
class XlsxSharedStrings
{
public:
    // More than any worksheet we read can use, and few enough that their offsets stay small
    // beside the part they come from.
    static constexpr qsizetype MaxCount = qsizetype(1) << 24;

    XlsxSharedStrings() = default;
    XlsxSharedStrings(std::initializer_list<QString> texts);

    // False, and nothing added, when the table is full.
    bool append(QStringView text);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    QStringView at(qsizetype i) const;

private:
    QString m_text;
    std::vector<quint32> m_ends;
};
