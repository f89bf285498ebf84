#pragma once

// Reading a line form line by line: a line ends at CR, LF or CR LF, and the text ends at its
// first NUL.

#include "marcscan.h"

namespace marcscan {

// Position of the first CR, LF or NUL at or after from, or the size of the text.
inline qsizetype lineEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && text[from] != u'\r' && text[from] != u'\n' && text[from] != QChar(0))
        ++from;
    return from;
}
// Bytes are looked at eight at a time: a word without a byte below 0x0E holds no CR, LF or NUL.
inline qsizetype lineEnd(QByteArrayView text, qsizetype from)
{
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char *p = begin + from;
    for (;;) {
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if ((word - 0x0E0E0E0E0E0E0E0EULL) & ~word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        const char *const stop = end - p >= 8 ? p + 8 : end;
        for (; p < stop; ++p) {
            if (*p == '\r' || *p == '\n' || *p == 0)
                return p - begin;
        }
        if (p == end)
            return text.size();
    }
}

// Where the first line starts, or -1 when the text has no line (it is empty or starts with NUL).
template <typename View>
qsizetype firstLineStart(View text)
{
    return text.isEmpty() || code(text[0]) == 0 ? -1 : 0;
}

// Where the next line starts after a line that ends at end, or -1 when the text ends there (at
// its end or at its first NUL). CR LF counts as one line end.
template <typename View>
qsizetype nextLineStart(View text, qsizetype end)
{
    const qsizetype size = text.size();
    if (end >= size || code(text[end]) == 0)
        return -1;
    if (code(text[end]) == '\r')
        ++end;
    if (end < size && code(text[end]) == '\n')
        ++end;
    return end < size && code(text[end]) != 0 ? end : -1;
}

// Reads a text line by line: a line ends at CR, LF or CR LF, and the text ends at its first NUL.
template <typename View>
class LineReader
{
public:
    explicit LineReader(View text) : m_text(text), m_pos(firstLineStart(text)) { }

    bool next(View &line)
    {
        if (m_pos < 0)
            return false;
        const qsizetype end = lineEnd(m_text, m_pos);
        line = m_text.sliced(m_pos, end - m_pos);
        m_pos = nextLineStart(m_text, end);
        return true;
    }

private:
    View m_text;
    qsizetype m_pos;
};

} // namespace marcscan
