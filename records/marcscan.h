#pragma once

// Building blocks shared by TMARC (UTF-16 text) and RTMARC (bytes in their code page).
// Everything works on views and checks every position before it reads: no input of any length
// or content reads outside its buffer.

#include "codepage.h"
#include "marcerror.h"
#include "textwriter.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

#include <string>
#include <type_traits>

namespace marcscan {

template <typename View>
using TextOf = std::conditional_t<std::is_same_v<View, QStringView>, QString, QByteArray>;

inline int code(QChar c) { return c.unicode(); }
inline int code(char c) { return uchar(c); }

// Character steps: a UTF-16 text is cut by code units, byte text by the characters of its code page.
// asciiStarts: no character takes a unit below 0x80 after its first, so every such unit starts a
// character and a scan for them may go unit by unit. UTF-8 is so; a code page of two bytes a
// character may have trail bytes below 0x80.
struct UnitStep {
    qsizetype operator()(QStringView, qsizetype) const { return 1; }
    bool asciiStarts() const { return true; }
};
struct CodePageStep {
    CodePage codePage;
    qsizetype operator()(QByteArrayView text, qsizetype pos) const
    {
        return uchar(text[pos]) < 0x80 ? 1 : codePage.charLength(text, pos);
    }
    bool asciiStarts() const { return codePage.isUtf8(); }
};

// Unit by unit, without a library call: the texts compared here are one to three units long.
template <typename View>
bool sameUnits(View a, View b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}
template <typename View>
bool startsWith(View text, View start)
{
    return text.size() >= start.size() && sameUnits(text.first(start.size()), start);
}

// Position of the unit c at or after from, or -1.
inline qsizetype indexOfUnit(QStringView text, int c, qsizetype from) { return text.indexOf(QChar(char16_t(c)), from); }
inline qsizetype indexOfUnit(QByteArrayView text, int c, qsizetype from) { return text.indexOf(char(c), from); }

inline void appendAscii(QString &to, QLatin1StringView ascii) { to.append(ascii); }
inline void appendAscii(QByteArray &to, QLatin1StringView ascii) { to.append(ascii.data(), ascii.size()); }
inline void appendUnit(QString &to, int c) { to.append(QChar(char16_t(c))); }
inline void appendUnit(QByteArray &to, int c) { to.append(char(c)); }

inline std::string toStd(QStringView text) { return text.toUtf8().toStdString(); }
inline std::string toStd(QByteArrayView text) { return text.toByteArray().toStdString(); }

template <typename View>
bool equalsAscii(View text, QLatin1StringView ascii)
{
    if (text.size() != ascii.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (code(text[i]) != uchar(ascii.data()[i]))
            return false;
    }
    return true;
}

// The part of [pos, pos + count) that lies inside the text; empty when nothing does.
template <typename View>
View slice(View text, qint64 pos, qint64 count)
{
    const qint64 begin = qMax<qint64>(pos, 0);
    const qint64 end = qMin<qint64>(pos + qMax<qint64>(count, 0), text.size());
    return end > begin ? text.sliced(begin, end - begin) : View();
}

// The first n characters.
template <typename View, typename Step>
View firstChars(View text, int n, Step step)
{
    qsizetype pos = 0;
    for (int i = 0; i < n && pos < text.size(); ++i)
        pos += step(text, pos);
    return text.first(pos);
}

// A decimal number as the record fields hold it: leading blanks, an optional sign, digits.
// Anything else, the empty text included, is a conversion error.
template <typename View>
int toNumber(View text, const char *what)
{
    // The numbers of a record are digits alone, and read so first.
    if (!text.isEmpty() && text.size() <= 9) {
        int digits = 0;
        qsizetype at = 0;
        for (; at < text.size(); ++at) {
            const int c = code(text[at]);
            if (c < '0' || c > '9')
                break;
            digits = digits * 10 + (c - '0');
        }
        if (at == text.size())
            return digits;
    }
    qsizetype i = 0;
    while (i < text.size() && code(text[i]) == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (code(text[i]) == '-' || code(text[i]) == '+'))
        negative = code(text[i++]) == '-';
    const qsizetype firstDigit = i;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int c = code(text[i]);
        if (c < '0' || c > '9' || value > 0x7FFFFFFF)
            break;
        value = value * 10 + (c - '0');
    }
    if (i == firstDigit || i != text.size() || value > 0x7FFFFFFF) {
        throw MarcError(MarcError::Kind::Conversion, "'" + toStd(text) + "' is not a valid " + what);
    }
    return int(negative ? -value : value);
}

// Without characters up to 0x20 at either end.
template <typename View>
View trimmed(View text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && code(text[begin]) <= ' ')
        ++begin;
    while (end > begin && code(text[end - 1]) <= ' ')
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace marcscan
