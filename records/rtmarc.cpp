#include "rtmarc.h"

#include "marcforms.h"
#include "marcrequest.h"
#include "marcqueries.h"
#include "marcrecordcreate.h"
#include "marctext.h"

namespace {

bool looksLikeExchangeRecord(QByteArrayView bytes)
{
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
    FMarcStr = value;
    QByteArray lines = marcforms::lineFormOf(QByteArrayView(value.bytes()));
    FRawMarc = EncodedBytes(MarcToPrintable(std::move(lines)), value.codePage());
}

void RTMARC::setRawMarc(const EncodedBytes &value)
{
    if (value.isEmpty())
        return;
    FRawMarc = EncodedBytes(MarcToPrintable(value.bytes()), value.codePage());
    FMarcStr = EncodedBytes(marcforms::exchangeOf(QByteArrayView(value.bytes()), stepOf(value)), value.codePage());
}

void RTMARC::setMarcStrInsTag(const EncodedBytes &value)
{
    if (value.isEmpty())
        return;
    const QByteArray &bytes = value.bytes();
    const auto items = marcscan::splitRequest(QByteArrayView(bytes), stepOf(value));
    if (items.size() < 5)
        throw MarcError(MarcError::Kind::Index, "an insertion request needs five items");
    FMarcStr = EncodedBytes(items[0].toByteArray(), value.codePage());
    QByteArray lines = marcforms::lineFormWithField(items[0], marcscan::trimmed(items[1]), items[2], items[3],
                                                    marcscan::trimmed(items[4]));
    FRawMarc = EncodedBytes(MarcToPrintable(std::move(lines)), value.codePage());
}

EncodedBytes RTMARC::GetTagItem(QByteArrayView Tag, bool lOffSub) const
{
    bool found = false;
    const QByteArrayView line = marcqueries::fieldLine(QByteArrayView(FRawMarc.bytes()), Tag, stepOf(FRawMarc), found);
    if (!found || !lOffSub)
        return EncodedBytes(line.toByteArray(), FRawMarc.codePage());
    return EncodedBytes(marcqueries::fieldText(line, stepOf(FRawMarc)), FRawMarc.codePage());
}

EncodedBytes RTMARC::GetTagItem(QByteArrayView Tag, QByteArrayView sSub, bool lStdSub) const
{
    bool found = false;
    const QByteArrayView line = marcqueries::fieldLine(QByteArrayView(FRawMarc.bytes()), Tag, stepOf(FRawMarc), found);
    if (!found)
        return EncodedBytes(QByteArray(), FRawMarc.codePage());
    return EncodedBytes(marcqueries::subfieldValue(line, Tag, sSub, lStdSub, stepOf(FRawMarc)), FRawMarc.codePage());
}
