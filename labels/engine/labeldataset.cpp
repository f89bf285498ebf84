/*
 * Holds label records as lists of seven strings, each cut to its field's byte width when appended,
 * so every stored value already fits its field. The field table is built once and shared. A record
 * or field out of range, or an unknown field name, reads as an empty string. fill turns rows of
 * call-number values into records, padding short rows and adding the institution as the seventh
 * value.
 */
#include "labeldataset.h"

#include "records/codepage.h"

const QList<LabelDataSet::Field> &LabelDataSet::fields()
{
    // Built on the first call and shared after that; the order here is the field index that
    // append() and value() use.
    static const QList<Field> all{
        {QStringLiteral("fld1"), QStringLiteral("별치기호"), 20},
        {QStringLiteral("fld2"), QStringLiteral("분류기호"), 20},
        {QStringLiteral("fld3"), QStringLiteral("저자기호"), 20},
        {QStringLiteral("fld4"), QStringLiteral("권차"), 20},
        {QStringLiteral("fld5"), QStringLiteral("복본"), 20},
        {QStringLiteral("fld6"), QStringLiteral("등록번호"), 20},
        {QStringLiteral("fld7"), QStringLiteral("기관명"), 100},
    };
    return all;
}

int LabelDataSet::fieldIndex(const QString &name)
{
    const QList<Field> &all = fields();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).name == name)
            return i;
    return -1;
}

QString LabelDataSet::displayLabel(const QString &name)
{
    const int index = fieldIndex(name);
    return index < 0 ? name : fields().at(index).displayLabel;
}

void LabelDataSet::append(const QStringList &values)
{
    const CodePage page(m_codePage);
    QStringList record;
    record.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        record << page.cutToBytes(values.value(i), fields().at(i).width);
    m_records << record;
}

QString LabelDataSet::value(int record, int field) const
{
    if (record < 0 || record >= m_records.size() || field < 0 || field >= fieldCount)
        return {};
    return m_records.at(record).at(field);
}

QString LabelDataSet::value(int record, const QString &fieldName) const { return value(record, fieldIndex(fieldName)); }

void LabelDataSet::fill(const QList<QStringList> &rows, const QString &institution)
{
    for (const QStringList &row : rows) {
        // Takes at most six values: a row of four gets two empty ones added and a row of eight
        // loses its last two, so the institution always lands in fld7.
        QStringList values = row.mid(0, 6);
        while (values.size() < 6)
            values << QString();
        values << institution;
        append(values);
    }
}
