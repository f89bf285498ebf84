#pragma once

#include <QString>
#include <QUrl>

// Turns an address written as text into the address a request is sent to. "%XX" escapes stay
// as they are. The old browser escape "%uXXXX" (a 16-bit character code) cannot travel in a URL
// that Qt sends, so each such character is sent as its UTF-8 percent escapes, the form servers
// read today ("%uAC00" goes out as "%EA%B0%80").
namespace RequestUrl {

QUrl fromText(const QString &text);
// The text with every %uXXXX group replaced by the UTF-8 escapes of its character.
QString withUtf8Escapes(const QString &text);

} // namespace RequestUrl
