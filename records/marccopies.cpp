#include "marccopies.h"

#include "marcqueries.h"
#include "rtmarc.h"
#include "tmarc.h"

#include <array>

namespace {

using namespace marcscan;

// The copy groups of one 049 line. Each group is a slice of the line that runs on to the next
// group's delimiter, but not its subfield code: the subfield query then ends the group's last
// value at that delimiter and drops punctuation standing before it, as it does in the whole line.
template <typename View>
QList<View> groupsOfLine(View line)
{
    QList<qsizetype> starts; // positions of the "$" of each "$l"
    bool anySubfield = false;
    for (qsizetype pos = indexOfUnit(line, '$', 0); pos >= 0 && pos + 1 < line.size();
         pos = indexOfUnit(line, '$', pos + 1)) {
        anySubfield = true;
        if (code(line[pos + 1]) == 'l')
            starts << pos;
    }
    if (!anySubfield)
        return {};
    if (starts.isEmpty())
        return {line};
    // The subfields before the first $l belong to the first copy.
    starts[0] = 0;
    QList<View> groups;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] + 1 : line.size();
        groups << line.sliced(starts[i], end - starts[i]);
    }
    return groups;
}

// The subfield codes of a copy, in the order of MarcCopy's members: $l, $v, $c, $f.
template <typename View>
using CopyCodes = std::array<View, 4>;

template <typename View, typename Step, typename Decode>
QList<MarcCopy> copiesOfLineForm(View lineForm, View tag, const CopyCodes<View> &codes, Step step, Decode decode)
{
    const auto value = [&](View group, int member) {
        return decode(marcqueries::subfieldValue(group, tag, codes[member], false, step));
    };
    QList<MarcCopy> copies;
    LineReader<View> lines(lineForm);
    for (View line; lines.next(line);) {
        if (!startsWith(line, tag) || !sameUnits(firstChars(line, 3, step), tag))
            continue;
        for (View group : groupsOfLine(line))
            copies << MarcCopy{value(group, 0), value(group, 1), value(group, 2), value(group, 3)};
    }
    return copies;
}

} // namespace

QList<MarcCopy> marcCopies(const TMARC &record)
{
    const QString raw = record.RawMarc();
    return copiesOfLineForm(QStringView(raw), QStringView(u"049"), CopyCodes<QStringView>{u"l", u"v", u"c", u"f"},
                            UnitStep(), [](QString value) { return value; });
}

QList<MarcCopy> marcCopies(const RTMARC &record)
{
    const EncodedBytes raw = record.RawMarc();
    const CodePage codePage = raw.codePage();
    return copiesOfLineForm(QByteArrayView(raw.bytes()), QByteArrayView("049"),
                            CopyCodes<QByteArrayView>{"l", "v", "c", "f"}, CodePageStep{codePage},
                            [codePage](const QByteArray &value) { return codePage.decode(value); });
}
