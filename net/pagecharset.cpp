#include "pagecharset.h"

#include "records/codepage.h"

#include <QList>
#include <QPair>
#include <QStringDecoder>

namespace {

// The Windows code page a converter name stands for ("windows-949"), an invalid one for others.
CodePage windowsCodePage(const QByteArray &name)
{
    if (!name.startsWith("windows-"))
        return CodePage(0);
    bool ok = false;
    const int number = name.mid(8).toInt(&ok);
    return CodePage(ok ? number : 0);
}

// Whether the converter name can be decoded here: by Qt, or by the system's code page where Qt
// lacks it (on Windows Qt converts only the Unicode encodings).
bool isKnown(const QByteArray &name)
{
    return !name.isEmpty() && (QStringDecoder(name.constData()).isValid() || windowsCodePage(name).isValid());
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The charset after "charset" in a content text ("text/html; charset=\"utf-8\"").
QByteArray charsetParameter(const QByteArray &text)
{
    const QByteArray lower = text.toLower();
    qsizetype at = 0;
    while ((at = lower.indexOf("charset", at)) >= 0) {
        qsizetype i = at + 7;
        while (i < lower.size() && isSpace(lower[i]))
            ++i;
        if (i >= lower.size() || lower[i] != '=') {
            at = i;
            continue;
        }
        ++i;
        while (i < lower.size() && isSpace(lower[i]))
            ++i;
        char quote = 0;
        if (i < lower.size() && (lower[i] == '"' || lower[i] == '\'')) {
            quote = lower[i];
            ++i;
        }
        qsizetype end = i;
        while (end < lower.size() && lower[end] != quote && lower[end] != ';' && (quote || !isSpace(lower[end])))
            ++end;
        return text.mid(i, end - i).trimmed();
    }
    return {};
}

// The attributes of one tag's text ("<meta a=1 b='2'"), names in small letters.
QList<QPair<QByteArray, QByteArray>> attributes(const QByteArray &tag)
{
    QList<QPair<QByteArray, QByteArray>> found;
    qsizetype i = tag.indexOf(' ');
    if (i < 0)
        return found;
    const qsizetype n = tag.size();
    while (i < n) {
        while (i < n && (isSpace(tag[i]) || tag[i] == '/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/')
            ++i;
        const QByteArray name = tag.mid(nameStart, i - nameStart).toLower();
        if (name.isEmpty())
            break;
        while (i < n && isSpace(tag[i]))
            ++i;
        QByteArray value;
        if (i < n && tag[i] == '=') {
            ++i;
            while (i < n && isSpace(tag[i]))
                ++i;
            if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i];
                const qsizetype end = tag.indexOf(quote, i + 1);
                value = tag.mid(i + 1, (end < 0 ? n : end) - i - 1);
                i = end < 0 ? n : end + 1;
            } else {
                const qsizetype start = i;
                while (i < n && !isSpace(tag[i]) && tag[i] != '>')
                    ++i;
                value = tag.mid(start, i - start);
            }
        }
        found.append({name, value});
    }
    return found;
}

QByteArray converterName(const QByteArray &charset)
{
    const QByteArray c = charset.trimmed().toLower();
    if (c == "euc-kr" || c == "euckr" || c == "ks_c_5601-1987" || c == "ksc5601" || c == "cp949" ||
        c == "x-windows-949" || c == "windows-949" || c == "uhc" || c == "korean")
        return "windows-949";
    if (c == "utf-8" || c == "utf8" || c == "unicode-1-1-utf-8")
        return "UTF-8";
    // HTML pages that call themselves Latin-1 are read as windows-1252, as browsers do.
    if (c == "iso-8859-1" || c == "latin1" || c == "us-ascii" || c == "ascii")
        return "windows-1252";
    return c;
}

// Unicode encodings of two or four bytes a character. A page whose bytes could be read for a
// <meta> element is none of them, so a <meta> naming one means UTF-8 (as browsers read it).
bool isWide(const QByteArray &charset)
{
    const QByteArray c = charset.trimmed().toLower();
    return c.startsWith("utf-16") || c.startsWith("utf-32") || c.startsWith("ucs-2") || c.startsWith("ucs-4") ||
        c == "utf16" || c == "utf32" || c == "unicode" || c == "iso-10646-ucs-2" || c == "csunicode" ||
        c == "unicodefffe" || c == "unicodefeff";
}

// Text in a wide encoding has NUL bytes among its first characters (every ASCII character
// carries some); a page without any is no such text, whatever its header says.
bool looksWide(const QByteArray &page) { return page.left(1024).contains('\0'); }

} // namespace

namespace PageCharset {

QByteArray fromContentType(const QByteArray &contentType) { return charsetParameter(contentType); }

QByteArray fromMeta(const QByteArray &page)
{
    const QByteArray head = page.left(1024);
    const QByteArray lower = head.toLower();
    qsizetype at = 0;
    while ((at = lower.indexOf("<meta", at)) >= 0) {
        const qsizetype end = lower.indexOf('>', at);
        const QByteArray tag = head.mid(at, (end < 0 ? head.size() : end) - at);
        at += 5;
        QByteArray charset;
        QByteArray content;
        for (const auto &[name, value] : attributes(tag)) {
            if (name == "charset")
                charset = value.trimmed();
            else if (name == "content")
                content = value;
        }
        if (charset.isEmpty())
            charset = charsetParameter(content);
        if (!charset.isEmpty())
            return charset;
    }
    return {};
}

bool decodeAs(const QByteArray &bytes, const QByteArray &charset, QString *text)
{
    const QByteArray name = converterName(charset);
    if (!isKnown(name))
        return false;
    *text = decodeIn(bytes, name);
    return true;
}

QByteArray encodingName(const QByteArray &page, const QByteArray &contentType)
{
    QByteArray name = converterName(fromContentType(contentType));
    if (isKnown(name) && (!isWide(name) || looksWide(page)))
        return name;
    if (page.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (page.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (page.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    name = converterName(fromMeta(page));
    if (isWide(name))
        return "UTF-8";
    if (isKnown(name))
        return name;
    return QByteArrayView(page).isValidUtf8() ? QByteArray("UTF-8") : QByteArray("windows-949");
}

QString decode(const QByteArray &page, const QByteArray &contentType)
{
    return decodeIn(page, encodingName(page, contentType));
}

QString decodeIn(const QByteArray &page, const QByteArray &encoding)
{
    // The decoder drops a byte-order mark of its own encoding.
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        return windowsCodePage(encoding).decode(page);
    return decoder.decode(page);
}

} // namespace PageCharset
