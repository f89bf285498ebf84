#include "marcfilewalk.h"

namespace {

constexpr qsizetype kMinimumRecord = 24;   // a leader, at least

unsigned code(char c) { return static_cast<unsigned char>(c); }
unsigned code(QChar c) { return c.unicode(); }

bool isFiller(unsigned c)
{
    return c == '\r' || c == '\n' || c == '\0' || c == ' ' || c == 0x1A;
}

bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

template <typename Data>
MarcFileWalk walk(const Data &data)
{
    MarcFileWalk result;
    const qsizetype size = data.size();
    qsizetype pos = 0;
    while (pos < size) {
        while (pos < size && isFiller(code(data[pos])))
            ++pos;
        if (size - pos < 5)
            break;
        qsizetype length = 0;
        bool digits = true;
        for (qsizetype i = 0; i < 5; ++i) {
            const unsigned c = code(data[pos + i]);
            if (!isDigit(c)) {
                digits = false;
                break;
            }
            length = length * 10 + (c - '0');
        }
        if (!digits)
            break;
        if (length < kMinimumRecord || length > size - pos) {
            result.damaged = true;
            break;
        }
        result.records.append({pos, length});
        pos += length;
    }
    return result;
}

} // namespace

MarcFileWalk MarcFileWalk::overBytes(QByteArrayView data) { return walk(data); }
MarcFileWalk MarcFileWalk::overText(QStringView data) { return walk(data); }
