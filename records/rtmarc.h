#pragma once

#include "encodedbytes.h"
#include "marcerror.h"

#include <QByteArrayView>
#include <QVarLengthArray>

// TMARC for records held as bytes (UTF-8 or a code page such as 949): every position and length,
// those inside the exchange record included, counts bytes, as the directories of such MARC files
// do. Each form keeps the code page it arrived in and query results come in the code page of the
// line form, so no character the record's own encoding holds is ever lost or replaced.
// Tag and sSub are compared with the line form's characters as bytes of its code page.
class RTMARC
{
public:
    RTMARC() = default;

    // An exchange record when the first five bytes are digits and the sixth is "a" to "z",
    // a line form otherwise. Errors are dropped as with TMARC.
    static RTMARC Create(const EncodedBytes &cStr);
    static RTMARC CreateInsertTag(const EncodedBytes &cStr);

    EncodedBytes MarcStr() const { return FMarcStr; }
    EncodedBytes RawMarc() const { return FRawMarc; }
    EncodedBytes MarcStrInsTag() const { return FRawMarc; }

    // As TMARC's, with byte positions. The line form is in the record's code page.
    void setMarcStr(const EncodedBytes &value);
    // As TMARC's; the record is assembled in the line form's code page and its directory counts
    // the bytes of each content in that code page.
    void setRawMarc(const EncodedBytes &value);
    // As TMARC's; every item stays in the request's code page, so the record's directory still
    // counts the bytes it was written with.
    void setMarcStrInsTag(const EncodedBytes &value);

    EncodedBytes GetTagItem(QByteArrayView Tag, bool lOffSub) const;
    EncodedBytes GetTagItem(QByteArrayView Tag, QByteArrayView sSub, bool lStdSub) const;
    // A subfield code without lStdSub would silently pass for the flag.
    EncodedBytes GetTagItem(QByteArrayView Tag, const char *sSub) const = delete;

private:
    struct Line {
        qsizetype start;
        qsizetype length;
    };
    // FRawMarc and where its lines lie: a record is asked many times, and each query then looks
    // at the line starts instead of reading the text for line ends again.
    void setRawForm(QByteArray lineForm, CodePage codePage);
    QByteArrayView fieldLine(QByteArrayView Tag, bool &found) const;

    EncodedBytes FMarcStr;
    EncodedBytes FRawMarc;
    QVarLengthArray<Line, 32> FLines;
};
