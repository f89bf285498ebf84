#pragma once

// Building blocks shared by TMARC (UTF-16 text) and RTMARC (bytes in their code page).
// Everything works on views and checks every position before it reads: no input of any length
// or content reads outside its buffer.

#include "codepage.h"
#include "marcerror.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

#include <type_traits>

namespace marcscan {

template <typename View>
using TextOf = std::conditional_t<std::is_same_v<View, QStringView>, QString, QByteArray>;

inline int code(QChar c)
{
    return c.unicode();
}
inline int code(char c)
{
    return uchar(c);
}

// Character steps: a UTF-16 text is cut by code units, byte text by the characters of its code page.
struct UnitStep {
    qsizetype operator()(QStringView, qsizetype) const { return 1; }
};
struct CodePageStep {
    CodePage codePage;
    qsizetype operator()(QByteArrayView text, qsizetype pos) const { return codePage.charLength(text, pos); }
};

inline void appendAscii(QString &to, QLatin1StringView ascii)
{
    to.append(ascii);
}
inline void appendAscii(QByteArray &to, QLatin1StringView ascii)
{
    to.append(ascii.data(), ascii.size());
}
inline void appendUnit(QString &to, int c)
{
    to.append(QChar(char16_t(c)));
}
inline void appendUnit(QByteArray &to, int c)
{
    to.append(char(c));
}

inline std::string toStd(QStringView text)
{
    return text.toUtf8().toStdString();
}
inline std::string toStd(QByteArrayView text)
{
    return text.toByteArray().toStdString();
}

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
        throw MarcError(MarcError::Kind::Conversion,
                        "'" + toStd(text) + "' is not a valid " + what);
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

// Reads a text line by line: a line ends at CR, LF or CR LF, and the text ends at its first NUL.
template <typename View>
class LineReader
{
public:
    explicit LineReader(View text) : m_text(text) {}

    bool next(View &line)
    {
        if (m_done || m_pos >= m_text.size())
            return false;
        const qsizetype start = m_pos;
        const qsizetype size = m_text.size();
        int c = 0;
        while (m_pos < size) {
            c = code(m_text[m_pos]);
            if (c == '\r' || c == '\n' || c == 0)
                break;
            ++m_pos;
        }
        line = m_text.sliced(start, m_pos - start);
        if (m_pos < size && c == 0) {
            m_done = true;
        } else {
            if (m_pos < size && code(m_text[m_pos]) == '\r')
                ++m_pos;
            if (m_pos < size && code(m_text[m_pos]) == '\n')
                ++m_pos;
        }
        return true;
    }

private:
    View m_text;
    qsizetype m_pos = 0;
    bool m_done = false;
};

// Splits a request at "|" the way the delimited-text extraction of the original class library
// does: CR and LF separate as well and are skipped at the start of an item, a single or double
// quotation mark opens a stretch in which nothing separates (the marks stay in the item), empty
// items are dropped, and the text ends at its first NUL.
template <typename View, typename Step>
QVarLengthArray<View, 8> splitRequest(View text, Step step)
{
    QVarLengthArray<View, 8> items;
    qsizetype size = 0;
    while (size < text.size() && code(text[size]) != 0)
        ++size;
    const auto separates = [](int c) { return c == '|' || c == '\r' || c == '\n' || c == '\'' || c == '"'; };
    qsizetype tail = 0;
    int quote = 0;
    while (tail < size) {
        while (tail < size && (code(text[tail]) == '\r' || code(text[tail]) == '\n'))
            ++tail;
        const qsizetype head = tail;
        for (;;) {
            while (tail < size && ((quote && code(text[tail]) != quote) || !separates(code(text[tail]))))
                tail += step(text, tail);
            tail = qMin(tail, size);
            if (tail < size && (code(text[tail]) == '\'' || code(text[tail]) == '"')) {
                if (quote == 0)
                    quote = code(text[tail]);
                else
                    quote = 0;
                ++tail;
            } else {
                break;
            }
        }
        if (tail > head)
            items.append(text.sliced(head, tail - head));
        ++tail;
    }
    return items;
}

} // namespace marcscan
