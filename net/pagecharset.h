#pragma once

#include <QByteArray>
#include <QString>

// The character encoding of a fetched web page: the charset of the Content-Type header, else a
// byte-order mark, else the charset a <meta> element names in the first bytes of the page, else
// UTF-8 when the bytes are valid UTF-8 and the Korean code page otherwise. Korean pages call
// their encoding EUC-KR or ks_c_5601-1987; both are read as code page 949, its superset. As in
// browsers, a <meta> naming UTF-16 or UTF-32 means UTF-8; so does a header naming one for a page
// whose first bytes hold no NUL (no such text).
namespace PageCharset {

// "text/html; charset=euc-kr" gives "euc-kr"; empty when the header names none.
QByteArray fromContentType(const QByteArray &contentType);
// The charset of <meta charset="…"> or <meta http-equiv="Content-Type" content="…; charset=…">
// in the first 1024 bytes (the HTML prescan window); empty when there is none.
QByteArray fromMeta(const QByteArray &page);

// The converter name of the page's encoding by the rules above ("UTF-8", "windows-949", ...).
QByteArray encodingName(const QByteArray &page, const QByteArray &contentType);
// The page as text, by the rules above.
QString decode(const QByteArray &page, const QByteArray &contentType);
// The page as text in an encoding encodingName() gave.
QString decodeIn(const QByteArray &page, const QByteArray &encoding);
// Text of bytes in a named charset; false when no converter knows the name.
bool decodeAs(const QByteArray &bytes, const QByteArray &charset, QString *text);

} // namespace PageCharset
