/*
 * Implements the record classes' text helpers for UTF-16 and byte text: mapping the three control
 * characters to printable signs, literal search and replace, a digit check, and zero padding. Each
 * pair of overloads shares one body or mirrors the other, so TMARC and RTMARC get the same answers
 * on their own text types.
 */
#include "marctext.h"

#include <algorithm>

namespace {

// Copies the text between matches and then the replacement for each match, and finally the rest;
// the next search starts after the matched text, so inserted text is never searched. For "aXa",
// search "a" and replacement "aa", the result is "aaXaa".
template <typename Text, typename View>
Text replaceAll(View text, View search, View replacement)
{
    Text result;
    // An empty search matches at every position without moving from forward, so the loop would
    // never end; the text comes back unchanged.
    if (search.isEmpty())
        return Text(text.data(), text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(search, from);
        if (at < 0)
            break;
        result.append(text.sliced(from, at - from));
        result.append(replacement);
        from = at + search.size();
    }
    result.append(text.sliced(from));
    return result;
}

} // namespace

QString MarcToPrintable(QString text)
{
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0x1F: c = u'$'; break;
        case 0x1E: c = u'%'; break;
        case 0x1D: c = u'&'; break;
        default: break;
        }
    }
    return text;
}

QByteArray MarcToPrintable(QByteArray bytes)
{
    // Runs over every line form built: kept free of branches so the compiler can vectorise it.
    char *const data = bytes.data();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        char c = data[i];
        c = c == '\x1F' ? '$' : c;
        c = c == '\x1E' ? '%' : c;
        c = c == '\x1D' ? '&' : c;
        data[i] = c;
    }
    return bytes;
}

QString ReplaceAllText(QStringView text, QStringView search, QStringView replacement)
{
    return replaceAll<QString>(text, search, replacement);
}

QByteArray ReplaceAllText(QByteArrayView text, QByteArrayView search, QByteArrayView replacement)
{
    return replaceAll<QByteArray>(text, search, replacement);
}

bool IsDigitsOnly(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsDigitsOnly(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString ZeroPad(qint64 number, int width)
{
    // The magnitude is taken in unsigned arithmetic, so even the lowest qint64, which has no
    // positive counterpart, prints all its digits.
    const QString digits = QString::number(number < 0 ? quint64(0) - quint64(number) : quint64(number));
    const QString sign = number < 0 ? QStringLiteral("-") : QString();
    // The width counts the sign: ZeroPad(-5, 4) gives "-" plus 4 - 1 - 1 = 2 zeros plus "5", that
    // is "-005".
    const qsizetype zeros = qMax<qsizetype>(0, width - sign.size() - digits.size());
    return sign + QString(zeros, u'0') + digits;
}
