/*
 * Builds RTMARC records from byte text and answers their field queries. Each setter stores the
 * exchange form in FMarcStr and passes the printable line form to setRawForm. setRawForm records
 * the start and length of each line. fieldLine then walks those recorded lines instead of scanning
 * the text again, and both GetTagItem overloads start from its result. The code page of the
 * incoming text travels with every stored form and every answer.
 */
#include "rtmarc.h"

#include "marcforms.h"
#include "marcrequest.h"
#include "marcqueries.h"
#include "marcrecordcreate.h"
#include "marctext.h"

namespace {

bool looksLikeExchangeRecord(QByteArrayView bytes)
{
    // Five digits followed by a lowercase letter: "01234a..." qualifies, while "1234ab" fails
    // because its fifth byte is not a digit. Texts shorter than six bytes are always read as line
    // forms.
    return bytes.size() >= 6 && IsDigitsOnly(bytes.first(5)) && bytes[5] >= 'a' && bytes[5] <= 'z';
}

marcscan::CodePageStep stepOf(const EncodedBytes &text) { return marcscan::CodePageStep{text.codePage()}; }

} // namespace

RTMARC RTMARC::Create(const EncodedBytes &cStr)
{
    return marcrecordcreate::create<RTMARC>(cStr, looksLikeExchangeRecord(cStr.bytes()));
}

RTMARC RTMARC::CreateInsertTag(const EncodedBytes &cStr) { return marcrecordcreate::createInsertTag<RTMARC>(cStr); }

void RTMARC::setMarcStr(const EncodedBytes &value)
{
    if (value.isEmpty())
        return;
    // FMarcStr is stored first, so an error thrown while the line form is built leaves the new
    // exchange text in place.
    FMarcStr = value;
    QByteArray lines = marcforms::lineFormOf(QByteArrayView(value.bytes()));
    setRawForm(MarcToPrintable(std::move(lines)), value.codePage());
}

void RTMARC::setRawMarc(const EncodedBytes &value)
{
    if (value.isEmpty())
        return;
    // The line form is stored and indexed before the exchange record is assembled, so the lines
    // can already be queried if assembling throws. The assembly reads the bytes as given, not the
    // printable copy.
    setRawForm(MarcToPrintable(value.bytes()), value.codePage());
    FMarcStr = EncodedBytes(marcforms::exchangeOf(QByteArrayView(value.bytes()), stepOf(value)), value.codePage());
}

void RTMARC::setMarcStrInsTag(const EncodedBytes &value)
{
    if (value.isEmpty())
        return;
    const QByteArray &bytes = value.bytes();
    const auto items = marcscan::splitRequest(QByteArrayView(bytes), stepOf(value));
    // Empty items are dropped by the split, so a request that looks like five items can still fall
    // short here.
    if (items.size() < 5)
        throw MarcError(MarcError::Kind::Index, "an insertion request needs five items");
    // Item 0 is kept as the exchange text. Items 1 and 4 lose characters up to blank at both ends
    // before the field is built into the line form.
    FMarcStr = EncodedBytes(items[0].toByteArray(), value.codePage());
    QByteArray lines = marcforms::lineFormWithField(items[0], marcscan::trimmed(items[1]), items[2], items[3],
                                                    marcscan::trimmed(items[4]));
    setRawForm(MarcToPrintable(std::move(lines)), value.codePage());
}

void RTMARC::setRawForm(QByteArray lineForm, CodePage codePage)
{
    // FLines holds offsets into FRawMarc's own buffer, so it must be rebuilt whenever FRawMarc
    // changes; clearing first drops the previous record's lines.
    FRawMarc = EncodedBytes(std::move(lineForm), codePage);
    const QByteArrayView form(FRawMarc.bytes());
    FLines.clear();
    marcscan::LineReader<QByteArrayView> reader(form);
    QByteArrayView line;
    while (reader.next(line))
        FLines.append(Line{line.data() - form.data(), line.size()});
}

QByteArrayView RTMARC::fieldLine(QByteArrayView Tag, bool &found) const
{
    const QByteArrayView form(FRawMarc.bytes());
    // A tag of three ASCII characters is the first three bytes of its line, in any code page.
    if (Tag.size() == 3 && uchar(Tag[0]) < 0x80 && uchar(Tag[1]) < 0x80 && uchar(Tag[2]) < 0x80) {
        for (const Line &at : FLines) {
            const char *const line = form.data() + at.start;
            if (at.length >= 3 && line[0] == Tag[0] && line[1] == Tag[1] && line[2] == Tag[2]) {
                found = true;
                return form.sliced(at.start, at.length);
            }
        }
        found = false;
        return QByteArrayView();
    }
    // Other tags go through hasTag with the code page's steps, which matches the scan over the
    // line form. A two-byte tag such as "24" matches only a line that is exactly "24", because the
    // line's first three characters must equal the whole tag.
    const marcscan::CodePageStep step = stepOf(FRawMarc);
    for (const Line &at : FLines) {
        const QByteArrayView line = form.sliced(at.start, at.length);
        if (marcqueries::hasTag(line, Tag, step)) {
            found = true;
            return line;
        }
    }
    found = false;
    return QByteArrayView();
}

EncodedBytes RTMARC::GetTagItem(QByteArrayView Tag, bool lOffSub) const
{
    bool found = false;
    const QByteArrayView line = fieldLine(Tag, found);
    // A missing tag leaves line empty, so both branches then give empty text. With lOffSub false,
    // the whole line is returned, tag and indicators included.
    if (!found || !lOffSub)
        return EncodedBytes(line.toByteArray(), FRawMarc.codePage());
    return EncodedBytes(marcqueries::fieldText(line, stepOf(FRawMarc)), FRawMarc.codePage());
}

EncodedBytes RTMARC::GetTagItem(QByteArrayView Tag, QByteArrayView sSub, bool lStdSub) const
{
    bool found = false;
    const QByteArrayView line = fieldLine(Tag, found);
    // Even the empty answer carries the line form's code page, as every answer does.
    if (!found)
        return EncodedBytes(QByteArray(), FRawMarc.codePage());
    return EncodedBytes(marcqueries::subfieldValue(line, Tag, sSub, lStdSub, stepOf(FRawMarc)), FRawMarc.codePage());
}
