#pragma once

// The two record queries for both record classes. Each call scans the line form from its start;
// nothing is split into a list, indexed or cached.

#include "marcscan.h"

namespace marcqueries {

using namespace marcscan;

// The first line whose first three characters equal tag; found tells whether there is one.
template <typename View, typename Step>
View fieldLine(View lineForm, View tag, Step step, bool &found)
{
    LineReader<View> reader(lineForm);
    View line;
    while (reader.next(line)) {
        if (firstChars(line, 3, step) == tag) {
            found = true;
            return line;
        }
    }
    found = false;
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

    qsizetype pos = -1;
    for (qsizetype i = 0; i + 1 + sub.size() <= line.size(); ++i) {
        if (code(line[i]) == delimiter && line.sliced(i + 1, sub.size()) == sub) {
            pos = i;
            break;
        }
    }
    if (pos < 0)
        return {};

    TextOf<View> result;
    while (pos < line.size()) {
        const int c = code(line[pos]);
        if (c == fieldEnd) {
            ++pos;
            continue;
        }
        if (c == delimiter) {
            if (listTag)
                appendUnit(result, '|');
            if (pos + 1 >= line.size())
                break;
            const qsizetype codeLength = step(line, pos + 1);
            if (line.sliced(pos + 1, codeLength) != sub)
                break;
            pos += 1 + codeLength;
            continue;
        }
        const qsizetype length = step(line, pos);
        if (dateOnly) {
            if ((c >= '0' && c <= '9') || c == '-')
                appendUnit(result, c);
        } else if (isbnOnly) {
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                break;
            appendUnit(result, c);
        } else {
            if (stopsBeforeDelimiter(c) && pos + 1 < line.size() && code(line[pos + 1]) == delimiter)
                break;
            result.append(line.sliced(pos, length));
        }
        pos += length;
    }
    if (!result.isEmpty() && code(result.back()) == recordEnd)
        result.chop(1);
    if (listTag && !result.isEmpty())
        result.remove(0, 1);
    return result;
}

} // namespace marcqueries
