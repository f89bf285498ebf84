#pragma once

#include <QString>

// Byte widths of text in a Windows code page, for fields whose width counts bytes.
// Double-byte code pages (932, 936, 949, 950): ASCII takes one byte, every other character two —
// a character the code page lacks counts two as well, so nothing is ever lost by the count.
// 65001 (UTF-8) counts UTF-8 bytes; any other code page counts a byte per character.
namespace CodePageWidth {
int byteWidth(const QString &text, int codePage);
// The longest head of `text` that takes at most `maxBytes`, never cutting a character in half.
QString cut(const QString &text, int maxBytes, int codePage);
} // namespace CodePageWidth
