/*
 * Lets googletest print QString and EncodedBytes as quoted text, the latter with its code page
 * number. Also holds the example record that the record tests share, in both its forms.
 */
#pragma once

#include "records/encodedbytes.h"

#include <QString>

#include <ostream>

// Readable failure output for the record tests.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const EncodedBytes &text, std::ostream *os)
{
    *os << '"' << text.toString().toStdString() << "\" (code page " << text.codePage().number() << ')';
}

// The example record: its exchange record and its line form.
namespace example {

// The leader numbers follow from the directory: the base address is 24 + 3 × 12 + 1 = 61, with
// fields of 13, 27 and 38 characters at 0, 13 and 40. Adding the record terminator gives a length
// of 61 + 78 + 1 = 140.
inline const QString exchange = QStringLiteral("00140nam  2200061 a 4500"
                                               "001001300000020002700013245003800040\x1E"
                                               "KMO201800001\x1E"
                                               "  \x1F"
                                               "a9788912345678 :\x1F"
                                               "c15000\x1E"
                                               "10\x1F"
                                               "aLibrary stories /\x1F"
                                               "dThe Librarian.\x1E"
                                               "\x1D");

// The same record as lines, with 0x1F and 0x1E written as "$" and "%" and each line ending in
// CRLF.
inline const QString lineForm = QStringLiteral("000nam a\r\n"
                                               "001KMO201800001%\r\n"
                                               "020  $a9788912345678 :$c15000%\r\n"
                                               "24510$aLibrary stories /$dThe Librarian.%\r\n");

} // namespace example
