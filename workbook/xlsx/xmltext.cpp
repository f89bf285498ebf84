/*
 * Decodes XML character data by hand, and reads an element's whole text with a depth counter
 * instead of recursion.
 */
#include "xmltext.h"

#include <QString>
#include <QXmlStreamReader>
#include <charconv>
#include <cstring>

namespace {

// One code point to UTF-8 through QString, which forms the surrogate pair for code points above
// 0xFFFF.
void appendUtf8(QByteArray *out, char32_t c)
{
    const char32_t chars[1] = {c};
    out->append(QString::fromUcs4(chars, 1).toUtf8());
}

} // namespace

namespace XmlText {

QString elementText(QXmlStreamReader &xml)
{
    QString text;
    // Starts at 1 for the element the reader stands on; each nested start adds one and each end
    // removes one, so the loop stops on that element's own end tag.
    qint64 depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference: text += xml.text(); break;
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
    return text;
}

bool decode(QByteArrayView raw, QByteArray *out)
{
    if (raw.isEmpty())
        return true;
    // With no '&' and no '\r' the bytes are already decoded and are copied whole.
    if (!std::memchr(raw.data(), '&', std::size_t(raw.size())) &&
        !std::memchr(raw.data(), '\r', std::size_t(raw.size()))) {
        out->append(raw); // the usual case: nothing to replace
        return true;
    }
    out->reserve(out->size() + raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // 'a\r\nb' and 'a\rb' both give 'a\nb'.
        if (c == '\r') {
            out->append('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            out->append(c);
            continue;
        }
        const qsizetype semi = raw.indexOf(';', i);
        // Fails when there is no ';' or when it lies more than 12 bytes past the '&'.
        if (semi < 0 || semi - i > 12)
            return false;
        const QByteArrayView name = raw.sliced(i + 1, semi - i - 1);
        if (name == "lt")
            out->append('<');
        else if (name == "gt")
            out->append('>');
        else if (name == "amp")
            out->append('&');
        else if (name == "quot")
            out->append('"');
        else if (name == "apos")
            out->append('\'');
        else if (name.startsWith('#')) {
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            const QByteArrayView digits = name.sliced(hex ? 2 : 1);
            quint32 code = 0;
            const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // '&#65;' and '&#x41;' both give 'A'; the digits must fill the whole name, and zero,
            // surrogates and values past 0x10FFFF fail.
            if (digits.isEmpty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size() || code == 0 ||
                code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return false;
            appendUtf8(out, char32_t(code));
        } else {
            return false;
        }
        // Continues after the ';'.
        i = semi;
    }
    return true;
}

} // namespace XmlText
