/*
 * Rewrites "%uXXXX" escapes into percent-encoded UTF-8 bytes before the text is parsed as a URL in
 * tolerant mode. Groups that follow each other are gathered and encoded together, so a surrogate
 * pair becomes one character's bytes.
 */
#include "requesturl.h"

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The 16-bit code of a "%uXXXX" group at `at`, or -1.
int unicodeEscape(const QString &text, qsizetype at)
{
    // A group needs six characters: the percent sign, u or U, and four hex digits. Anything less
    // is copied as plain text.
    if (at + 6 > text.size() || text[at] != QLatin1Char('%') ||
        (text[at + 1] != QLatin1Char('u') && text[at + 1] != QLatin1Char('U')))
        return -1;
    int code = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int h = hexValue(text[i]);
        if (h < 0)
            return -1;
        code = code * 16 + h;
    }
    return code;
}

} // namespace

namespace RequestUrl {

QString withUtf8Escapes(const QString &text)
{
    // Text without "%u" comes back untouched.
    if (!text.contains(QLatin1String("%u"), Qt::CaseInsensitive))
        return text;
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        QString chars;
        while (true) {
            const int code = unicodeEscape(text, i);
            if (code < 0)
                break;
            chars += QChar(char16_t(code));
            i += 6;
        }
        if (chars.isEmpty()) {
            out += text[i++];
            continue;
        }
        // For example, "%u00E9" becomes the character U+00E9, whose UTF-8 bytes C3 A9 are written
        // as "%C3%A9".
        const QByteArray utf8 = chars.toUtf8();
        for (const char byte : utf8)
            out += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QUrl fromText(const QString &text) { return QUrl(withUtf8Escapes(text), QUrl::TolerantMode); }

} // namespace RequestUrl
