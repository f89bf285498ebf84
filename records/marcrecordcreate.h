#pragma once

#include "marcerror.h"

// How TMARC and RTMARC are made from a text, whatever the text is held as: an exchange record
// or a line form by its first characters, or an insertion request; a record that cannot be read
// keeps what its assignment stored before the error, and the caller is not told.
namespace marcrecordcreate {

template <class Record, class Text>
Record create(const Text &text, bool isExchangeRecord)
{
    Record marc;
    if (text.isEmpty())
        return marc;
    try {
        if (isExchangeRecord)
            marc.setMarcStr(text);
        else
            marc.setRawMarc(text);
    } catch (const MarcError &) {
        // A broken record answers empty texts.
    }
    return marc;
}

template <class Record, class Text>
Record createInsertTag(const Text &text)
{
    Record marc;
    if (text.isEmpty())
        return marc;
    try {
        marc.setMarcStrInsTag(text);
    } catch (const MarcError &) {
        // As in create.
    }
    return marc;
}

} // namespace marcrecordcreate
