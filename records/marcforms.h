#pragma once

// The conversions between the exchange record (ISO 2709) and the line form, and the insertion
// of a field, for both record classes. Positions and lengths count the units of the text:
// UTF-16 code units for TMARC, bytes for RTMARC.

#include "marclines.h"

namespace marcforms {

using namespace marcscan;

template <typename View>
struct Field {
    View tag;
    View content;
};

inline void setUnit(QChar &c, int value) { c = QChar(char16_t(value)); }
inline void setUnit(char &c, int value) { c = char(value); }

inline void appendNumber(QString &to, qint64 number, int width)
{
    to.append(QString::number(number).rightJustified(width, u'0'));
}
inline void appendNumber(QByteArray &to, qint64 number, int width)
{
    to.append(QByteArray::number(number).rightJustified(width, '0'));
}

template <typename Text, typename View>
void appendLine(Text &to, View a, View b = View())
{
    to.append(a);
    to.append(b);
    appendAscii(to, QLatin1StringView("\r\n"));
}

// The leader line: "000" and the five leader characters the line form keeps.
template <typename View>
void appendLeaderLine(TextOf<View> &to, View record)
{
    appendAscii(to, QLatin1StringView("000"));
    to.append(slice(record, 5, 3));
    appendLine(to, slice(record, 17, 2));
}

// Reads the fields of an exchange record, trusting its numbers only as far as the record
// reaches: every slice is cut at the end of the record. A number that is not decimal raises a
// conversion error. Each field goes to onField(tag, content).
template <typename View, typename OnField>
void readExchange(View record, OnField onField)
{
    const int recordLength = toNumber(slice(record, 0, 5), "record length");
    const int base = toNumber(slice(record, 12, 5), "base address");
    const View directory = slice(record, 24, qint64(base) - 25);
    const View data = slice(record, qint64(base) - 1, qint64(recordLength) - base);
    for (qsizetype at = 0; at < directory.size(); at += 12) {
        const View entry = slice(directory, at, 12);
        const View tag = slice(entry, 0, 3);
        const int length = toNumber(slice(entry, 3, 4), "field length");
        const int start = toNumber(slice(entry, 7, 5), "field position");
        onField(tag, slice(data, qint64(start) + 1, length));
    }
}

// The line form of an exchange record, control characters not yet made printable.
template <typename View>
TextOf<View> lineFormOf(View record)
{
    QVarLengthArray<Field<View>, 64> fields;
    readExchange(record, [&fields](View tag, View content) { fields.append({tag, content}); });
    // Entries may overlap, so the line form can be longer than the record: size it once.
    const View leaderA = slice(record, 5, 3);
    const View leaderB = slice(record, 17, 2);
    qsizetype size = 3 + leaderA.size() + leaderB.size() + 2;
    for (const Field<View> &field : fields)
        size += field.tag.size() + field.content.size() + 2;
    TextOf<View> lines;
    TextWriter writer(lines, size);
    writer.put('0', '0');
    writer.put('0');
    writer.put(leaderA);
    writer.put(leaderB);
    writer.put('\r', '\n');
    for (const Field<View> &field : fields) {
        writer.put(field.tag);
        writer.put(field.content);
        writer.put('\r', '\n');
    }
    writer.finish();
    return lines;
}

// Builds an exchange record from a line form: the last "000" line gives the leader characters,
// every other line is a field (tag: its first three characters). Lengths count the units of
// each content as it stands; "$" and "%" become delimiters and terminators all over the record.
template <typename View, typename Step>
TextOf<View> exchangeOf(View lineForm, Step step)
{
    using Text = TextOf<View>;
    View leaderChars;
    QVarLengthArray<Field<View>, 32> fields;
    LineReader<View> reader(lineForm);
    View line;
    qint64 total = 0;
    while (reader.next(line)) {
        const View tag = firstChars(line, 3, step);
        if (equalsAscii(tag, QLatin1StringView("000"))) {
            leaderChars = line.sliced(tag.size());
            continue;
        }
        fields.append({tag, line.sliced(tag.size())});
        total += fields.last().content.size();
    }
    const qint64 n = fields.size();
    const View kept = firstChars(leaderChars, 5, step);
    const View first = firstChars(kept, 3, step);

    Text record;
    record.reserve(total + 12 * n + 32);
    appendNumber(record, total + 12 * n + 26, 5);
    record.append(first);
    appendAscii(record, QLatin1StringView("  22"));
    appendNumber(record, 12 * n + 25, 5);
    record.append(kept.sliced(first.size()));
    appendAscii(record, QLatin1StringView(" 4500"));
    qint64 offset = 0;
    for (const Field<View> &field : fields) {
        record.append(field.tag);
        appendNumber(record, field.content.size(), 4);
        appendNumber(record, offset, 5);
        offset += field.content.size();
    }
    appendUnit(record, 0x1E);
    for (const Field<View> &field : fields)
        record.append(field.content);
    for (auto &c : record) {
        if (code(c) == '$')
            setUnit(c, 0x1F);
        else if (code(c) == '%')
            setUnit(c, 0x1E);
    }
    appendUnit(record, 0x1D);
    return record;
}

// The line form of the exchange record with one field added before the first field whose tag
// number is greater than the new tag's. Control characters are not yet made printable.
template <typename View>
TextOf<View> lineFormWithField(View record, View tag, View indicator1, View indicator2, View content)
{
    using Text = TextOf<View>;
    const int newNumber = toNumber(tag, "tag");
    QVarLengthArray<Field<View>, 32> fields;
    qsizetype insertAt = -1;
    readExchange(record, [&](View fieldTag, View fieldContent) {
        if (toNumber(fieldTag, "tag") > newNumber && insertAt < 0)
            insertAt = fields.size();
        fields.append({fieldTag, fieldContent});
    });
    if (insertAt < 0)
        throw MarcError(MarcError::Kind::Index, "no field with a greater tag than " + toStd(tag));

    Text lines;
    qsizetype size = 32 + tag.size() + indicator1.size() + indicator2.size() + content.size();
    for (const Field<View> &field : fields)
        size += field.tag.size() + field.content.size() + 2;
    lines.reserve(size);
    appendLeaderLine(lines, record);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i == insertAt) {
            lines.append(tag);
            lines.append(indicator1);
            lines.append(indicator2);
            lines.append(content);
            appendAscii(lines, QLatin1StringView("%\r\n"));
        }
        appendLine(lines, fields[i].tag, fields[i].content);
    }
    return lines;
}

} // namespace marcforms
