// libFuzzer target for the record classes: Create, CreateInsertTag, both queries, the copy list
// and the property assignments of TMARC and RTMARC on any input.
//
// The first byte chooses what the rest is: bit 0 the class (TMARC or RTMARC), bit 1 an insertion
// request instead of a record, bits 2-3 how TMARC reads the bytes (UTF-8, Latin-1, raw UTF-16)
// and RTMARC's code page (UTF-8, 949), bits 4-7 a tag of its own to ask besides the usual ones.

#include "records/marccopies.h"
#include "records/marcfilewalk.h"
#include "records/rtmarc.h"
#include "records/tmarc.h"

#include <cstdint>
#include <cstring>

namespace {

struct Query {
    const char *tag;
    const char *sub;
};

// The label window's subfields and the tags with rules of their own.
constexpr Query queries[] = {
    {"020", "a"}, {"020", "z"}, {"245", "a"}, {"245", "d"}, {"245", "c"}, {"260", "b"},
    {"260", "c"}, {"049", "f"}, {"049", "c"}, {"049", "l"}, {"090", "a"}, {"090", "b"},
    {"090", "c"}, {"300", "a"}, {"650", "a"}, {"653", "a"}, {"000", "a"}, {"001", ""},
};

constexpr const char *ownTags[] = {"001",  "008", "100", "700", "999",  "",     "0",  "00",
                                   "0000", "$",   "%",   "&",   "\x1F", "\x1E", "\r", "\xEA\xB0"};

void ask(const TMARC &marc, const char *ownTag)
{
    for (const Query &q : queries) {
        const QString tag = QString::fromLatin1(q.tag);
        const QString sub = QString::fromLatin1(q.sub);
        marc.GetTagItem(tag, sub, false);
        marc.GetTagItem(tag, sub, true);
        marc.GetTagItem(tag, true);
    }
    marc.GetTagItem(QString::fromUtf8(ownTag), false);
    marc.GetTagItem(QString::fromUtf8(ownTag), u"a", false);
    marcCopies(marc);
}

void ask(const RTMARC &marc, const char *ownTag)
{
    for (const Query &q : queries) {
        marc.GetTagItem(q.tag, q.sub, false);
        marc.GetTagItem(q.tag, q.sub, true);
        marc.GetTagItem(q.tag, true);
    }
    marc.GetTagItem(ownTag, false);
    marc.GetTagItem(ownTag, "a", false);
    marcCopies(marc);
}

template <typename Marc, typename Text>
void exercise(const Text &text, bool insertion, const char *ownTag)
{
    Marc marc = insertion ? Marc::CreateInsertTag(text) : Marc::Create(text);
    ask(marc, ownTag);
    // Each form read back through the other assignment.
    try {
        Marc again;
        again.setRawMarc(marc.RawMarc());
        ask(again, ownTag);
        again.setMarcStr(again.MarcStr());
        ask(again, ownTag);
        again.setMarcStr(text);
    } catch (const MarcError &) { }
}

// The file walk over the same data: every record it finds lies inside the data, after the one
// before it, and a damaged file has at least one record.
template <typename Data>
void walk(const Data &data, MarcFileWalk (*over)(Data))
{
    const MarcFileWalk w = over(data);
    qsizetype end = 0;
    for (const MarcFileWalk::Span &span : w.records) {
        if (span.start < end || span.length < 24 || span.start + span.length > data.size())
            __builtin_trap();
        end = span.start + span.length;
    }
    if (w.damaged && w.records.isEmpty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    const bool insertion = mode & 2;
    const int reading = (mode >> 2) & 3;
    const char *ownTag = ownTags[mode >> 4];

    if (mode & 1) {
        walk<QByteArrayView>(QByteArrayView(bytes, length), &MarcFileWalk::overBytes);
        const CodePage codePage = reading & 1 ? CodePage(CodePage::Korean) : CodePage::utf8();
        exercise<RTMARC>(EncodedBytes(QByteArray(bytes, length), codePage), insertion, ownTag);
    } else {
        QString text;
        if (reading == 0)
            text = QString::fromUtf8(bytes, length);
        else if (reading == 1)
            text = QString::fromLatin1(bytes, length);
        else {
            text = QString(length / 2, Qt::Uninitialized);
            std::memcpy(text.data(), bytes, size_t(text.size()) * sizeof(QChar));
        }
        walk<QStringView>(QStringView(text), &MarcFileWalk::overText);
        exercise<TMARC>(text, insertion, ownTag);
    }
    return 0;
}
