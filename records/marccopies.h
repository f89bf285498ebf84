#pragma once

#include <QList>
#include <QString>

class RTMARC;
class TMARC;

// One copy of a title as the record's holdings field (049) describes it: a group that begins with
// its registration number $l and holds that copy's own subfields. Each value is cleaned as the
// record classes' subfield query cleans a 049 subfield; a subfield the group lacks is empty.
struct MarcCopy {
    QString registrationNo; // $l
    QString volume; // $v
    QString copyNo; // $c
    QString location; // $f, the separate-location mark

    friend bool operator==(const MarcCopy &, const MarcCopy &) = default;
};

// The copies a record lists, in field order, read from its line form: every 049 field gives one
// copy for each $l in it, the subfields before its first $l going with the first copy, and a 049
// field with subfields but no $l gives one copy. A record without 049, or whose 049 fields hold
// no subfield, lists none. Adjacent $l subfields are separate copies here, whereas the subfield
// query joins them into one value. Values from RTMARC come in the line form's code page.
QList<MarcCopy> marcCopies(const TMARC &record);
QList<MarcCopy> marcCopies(const RTMARC &record);
