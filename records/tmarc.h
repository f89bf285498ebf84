#pragma once

#include "marcerror.h"

#include <QString>

// One bibliographic record on UTF-16 text, held as the exchange record (ISO 2709: leader,
// directory, fields) and as the line form (one printable line per field, "$" "%" "&" in place of
// 0x1F 0x1E 0x1D). Every position and length, those inside the exchange record included, counts
// UTF-16 code units. The two forms are kept in step only by the three assignments.
class TMARC
{
public:
    TMARC() = default;

    // An exchange record when the first five characters are digits and the sixth is "a" to "z",
    // a line form otherwise. A record that cannot be read leaves what the assignment had stored
    // before the error, so its queries answer the empty text.
    static TMARC Create(const QString &cStr);
    // An insertion request, see setMarcStrInsTag. Errors are dropped in the same way.
    static TMARC CreateInsertTag(const QString &cStr);

    QString MarcStr() const { return FMarcStr; }
    QString RawMarc() const { return FRawMarc; }
    QString MarcStrInsTag() const { return FRawMarc; }

    // Stores the exchange record and builds the line form from it. Throws MarcError (conversion)
    // when a length, the base address or a directory number is no decimal number; the line form
    // then keeps its old value. Empty input changes nothing.
    void setMarcStr(const QString &value);
    // Stores the line form and builds the exchange record from it. Empty input changes nothing.
    void setRawMarc(const QString &value);
    // Reads "record|tag|indicator 1|indicator 2|content" and stores the record and a line form with
    // the new field before the first field whose tag number is greater. Throws MarcError: index
    // error for fewer than five items (nothing changed) or no greater tag; conversion error for a
    // tag that is no number. The exchange record is not rebuilt.
    void setMarcStrInsTag(const QString &value);

    // The first line of the line form whose first three characters are Tag, tag included; with
    // lOffSub the field's text without tag, indicators and subfield codes instead.
    QString GetTagItem(QStringView Tag, bool lOffSub) const;
    // The cleaned value of subfield sSub of the first field Tag. lStdSub looks for 0x1F 0x1E 0x1D
    // instead of "$" "%" "&".
    QString GetTagItem(QStringView Tag, QStringView sSub, bool lStdSub) const;
    // A subfield code without lStdSub would silently pass for the flag.
    QString GetTagItem(QStringView Tag, const char *sSub) const = delete;
    QString GetTagItem(QStringView Tag, const char16_t *sSub) const = delete;

private:
    QString FMarcStr;
    QString FRawMarc;
};
