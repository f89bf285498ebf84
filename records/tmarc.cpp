/*
 * Holds one record in two forms: the exchange text in FMarcStr and a printable line form in
 * FRawMarc. Each setter ignores empty input and otherwise sets both forms. Both GetTagItem queries
 * read only the line form.
 */
#include "tmarc.h"

#include "marcforms.h"
#include "marcrequest.h"
#include "marcqueries.h"
#include "marcrecordcreate.h"
#include "marctext.h"

namespace {

bool looksLikeExchangeRecord(QStringView text)
{
    // Five digits followed by a lower-case letter: a capital or blank at index 5 makes an exchange
    // record pass for a line form.
    return text.size() >= 6 && IsDigitsOnly(text.first(5)) && text[5] >= u'a' && text[5] <= u'z';
}

} // namespace

TMARC TMARC::Create(const QString &cStr)
{
    return marcrecordcreate::create<TMARC>(cStr, looksLikeExchangeRecord(cStr));
}

TMARC TMARC::CreateInsertTag(const QString &cStr) { return marcrecordcreate::createInsertTag<TMARC>(cStr); }

void TMARC::setMarcStr(const QString &value)
{
    if (value.isEmpty())
        return;
    // FMarcStr is set before conversion, so a conversion that throws leaves the new exchange text
    // beside the old line form.
    FMarcStr = value;
    FRawMarc = MarcToPrintable(marcforms::lineFormOf(QStringView(value)));
}

void TMARC::setRawMarc(const QString &value)
{
    if (value.isEmpty())
        return;
    FRawMarc = MarcToPrintable(value);
    FMarcStr = marcforms::exchangeOf(QStringView(value), marcscan::UnitStep());
}

void TMARC::setMarcStrInsTag(const QString &value)
{
    if (value.isEmpty())
        return;
    const auto items = marcscan::splitRequest(QStringView(value), marcscan::UnitStep());
    // Fewer than five items throws before either form changes.
    if (items.size() < 5)
        throw MarcError(MarcError::Kind::Index, "an insertion request needs five items");
    FMarcStr = items[0].toString();
    FRawMarc = MarcToPrintable(marcforms::lineFormWithField(items[0], marcscan::trimmed(items[1]), items[2], items[3],
                                                            marcscan::trimmed(items[4])));
}

QString TMARC::GetTagItem(QStringView Tag, bool lOffSub) const
{
    bool found = false;
    const QStringView line = marcqueries::fieldLine(QStringView(FRawMarc), Tag, marcscan::UnitStep(), found);
    // Without lOffSub the whole line comes back; a missing tag gives an empty text.
    if (!found || !lOffSub)
        return line.toString();
    return marcqueries::fieldText(line, marcscan::UnitStep());
}

QString TMARC::GetTagItem(QStringView Tag, QStringView sSub, bool lStdSub) const
{
    bool found = false;
    const QStringView line = marcqueries::fieldLine(QStringView(FRawMarc), Tag, marcscan::UnitStep(), found);
    if (!found)
        return {};
    return marcqueries::subfieldValue(line, Tag, sSub, lStdSub, marcscan::UnitStep());
}
