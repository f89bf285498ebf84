#include "marcfilewalk.h"

namespace {

constexpr qsizetype kMinimumRecord = 24; // a leader, at least

unsigned code(char c) { return static_cast<unsigned char>(c); }
unsigned code(QChar c) { return c.unicode(); }

bool isFiller(unsigned c) { return c == '\r' || c == '\n' || c == '\0' || c == ' ' || c == 0x1A; }

bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

template <typename Data>
MarcFileWalk walk(const Data &data)
{
    MarcFileWalk result;
    const qsizetype size = data.size();
    qsizetype pos = 0;
    bool stopped = false; // on data that is neither a record nor filler
    while (true) {
        while (pos < size && isFiller(code(data[pos])))
            ++pos;
        if (pos >= size)
            break;
        if (size - pos < 5) {
            stopped = true;
            break;
        }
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
        if (!digits || length < kMinimumRecord || length > size - pos) {
            stopped = true;
            break;
        }
        result.records.append({pos, length});
        pos += length;
    }
    // Data that holds no record at all is simply no MARC file.
    result.damaged = stopped && !result.records.isEmpty();
    return result;
}

} // namespace

MarcFileWalk MarcFileWalk::overBytes(QByteArrayView data) { return walk(data); }
MarcFileWalk MarcFileWalk::overText(QStringView data) { return walk(data); }
