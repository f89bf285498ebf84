#pragma once

#include <QByteArray>
#include <QString>

// Text functions of the record classes. The byte forms work on single bytes and serve RTMARC.

// 0x1F becomes "$", 0x1E "%", 0x1D "&"; every length stays the same.
QString MarcToPrintable(QString text);
QByteArray MarcToPrintable(QByteArray bytes);

// Replaces every occurrence of search, left to right, without searching inserted text again.
// An empty search text replaces nothing.
QString ReplaceAllText(QStringView text, QStringView search, QStringView replacement);
QByteArray ReplaceAllText(QByteArrayView text, QByteArrayView search, QByteArrayView replacement);

// True when every character is "0" to "9"; true for the empty text.
bool IsDigitsOnly(QStringView text);
bool IsDigitsOnly(QByteArrayView text);

// The number in decimal, with leading zeros up to the width; never cut. A negative number keeps
// its sign in front of the zeros.
QString ZeroPad(qint64 number, int width);
