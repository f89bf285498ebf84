#pragma once

// The two record queries for both record classes. Each call scans the line form from its start;
// nothing is split into a list, indexed or cached.

#include "marclines.h"

namespace marcqueries {

using namespace marcscan;

// Whether the first three characters of the line equal tag.
template <typename View, typename Step>
bool hasTag(View line, View tag, Step step)
{
    return startsWith(line, tag) && sameUnits(firstChars(line, 3, step), tag);
}

// The first line whose first three characters equal tag; found tells whether there is one.
// Lines end at CR, LF or CR LF and the text at its first NUL, as LineReader reads them; the scan
// hops from line start to line start and compares only there.
template <typename View, typename Step>
View fieldLine(View lineForm, View tag, Step step, bool &found)
{
    found = false;
    for (qsizetype start = firstLineStart(lineForm); start >= 0;) {
        const qsizetype end = lineEnd(lineForm, start);
        const View line = lineForm.sliced(start, end - start);
        if (hasTag(line, tag, step)) {
            found = true;
            return line;
        }
        start = nextLineStart(lineForm, end);
    }
    return View();
}

// The field's text without tag, indicators and subfield codes: each subfield code becomes a blank.
template <typename View, typename Step>
TextOf<View> fieldText(View line, Step step)
{
    TextOf<View> result;
    int delimiter = '$';
    int terminator = '%';
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (code(line[i]) == 0x1F) {
            delimiter = 0x1F;
            terminator = 0x1E;
            break;
        }
    }
    qsizetype pos = firstChars(line, 5, step).size();
    result.reserve(line.size() - pos);
    while (pos < line.size()) {
        const int c = code(line[pos]);
        if (c == terminator)
            break;
        if (c == delimiter) {
            appendUnit(result, ' ');
            ++pos;
            if (pos < line.size())
                pos += step(line, pos);
            continue;
        }
        const qsizetype length = step(line, pos);
        result.append(line.sliced(pos, length));
        pos += length;
    }
    return result;
}

// The cleaned value of the first run of subfield sub in the line (see the record classes).
template <typename View, typename Step>
TextOf<View> subfieldValue(View line, View tag, View sub, bool standard, Step step)
{
    const auto is = [](View text, const char *ascii) { return equalsAscii(text, QLatin1StringView(ascii)); };
    const int delimiter = standard ? 0x1F : '$';
    const int fieldEnd = standard ? 0x1E : '%';
    const int recordEnd = standard ? 0x1D : '&';
    const bool listTag = is(tag, "650") || is(tag, "653");
    const bool dateOnly = is(tag, "260") && is(sub, "c");
    const bool isbnOnly = is(tag, "020") && (is(sub, "a") || is(sub, "z"));
    const bool extentStops = is(tag, "300") && (is(sub, "a") || is(sub, "b"));
    const auto stopsBeforeDelimiter = [extentStops](int c) {
        return c == '/' || c == ':' || c == ';' || (c == ',' && !extentStops);
    };

    const bool asciiStarts = step.asciiStarts();
    qsizetype pos = indexOfUnit(line, delimiter, 0);
    while (pos >= 0 && !startsWith(line.sliced(pos + 1), sub))
        pos = indexOfUnit(line, delimiter, pos + 1);
    if (pos < 0)
        return {};

    // Every unit written stands for one unit read, so the rest of the line bounds the value.
    TextOf<View> result;
    TextWriter writer(result, line.size() - pos);
    const auto appendUnit = [&writer](int c) {
        if constexpr (std::is_same_v<View, QStringView>)
            writer.put(QChar(char16_t(c)));
        else
            writer.put(char(c));
    };
    while (pos < line.size()) {
        const int c = code(line[pos]);
        if (c == fieldEnd) {
            ++pos;
            continue;
        }
        if (c == delimiter) {
            if (listTag)
                appendUnit('|');
            if (pos + 1 >= line.size())
                break;
            const qsizetype codeLength = step(line, pos + 1);
            if (!sameUnits(line.sliced(pos + 1, codeLength), sub))
                break;
            pos += 1 + codeLength;
            continue;
        }
        const qsizetype length = step(line, pos);
        if (dateOnly) {
            if ((c >= '0' && c <= '9') || c == '-')
                appendUnit(c);
        } else if (isbnOnly) {
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                break;
            appendUnit(c);
        } else {
            if (stopsBeforeDelimiter(c) && pos + 1 < line.size() && code(line[pos + 1]) == delimiter)
                break;
            // The characters up to the next one that needs a look are copied in one go.
            const qsizetype run = pos;
            pos += length;
            while (pos < line.size()) {
                const int d = code(line[pos]);
                if (d == fieldEnd || d == delimiter || stopsBeforeDelimiter(d))
                    break;
                pos += d < 0x80 || asciiStarts ? 1 : step(line, pos);
            }
            writer.put(line.sliced(run, pos - run));
            continue;
        }
        pos += length;
    }
    writer.finish();
    if (!result.isEmpty() && code(result.back()) == recordEnd)
        result.chop(1);
    if (listTag && !result.isEmpty())
        result.remove(0, 1);
    return result;
}

} // namespace marcqueries
