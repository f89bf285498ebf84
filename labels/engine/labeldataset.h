#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The label data set (MemTable): seven text fields fld1 … fld7, one record per label, in order.
// A value longer than its field's width (bytes in the configured code page; a character the code
// page lacks counts two) is cut when stored, never inside a character.
class LabelDataSet
{
public:
    struct Field {
        QString name; // "fld1"
        QString displayLabel; // "별치기호"
        int width; // bytes
    };
    static constexpr int fieldCount = 7;
    static const QList<Field> &fields();
    static int fieldIndex(const QString &name); // -1 for no field of this set
    static QString displayLabel(const QString &name);

    explicit LabelDataSet(int codePage = 949) : m_codePage(codePage) { }

    int codePage() const { return m_codePage; }
    int recordCount() const { return static_cast<int>(m_records.size()); }
    void clear() { m_records.clear(); }

    // Appends a record: values for fld1, fld2, … in order; missing ones are empty, extra ones ignored.
    void append(const QStringList &values);
    QString value(int record, int field) const;
    QString value(int record, const QString &fieldName) const;

    // One record per row, fld1–fld6 from the row's six call-number values, fld7 the institution
    // name as typed (not trimmed).
    void fill(const QList<QStringList> &rows, const QString &institution);

private:
    int m_codePage;
    QList<QStringList> m_records;
};
