#include "inspection/core/itemlookupxml.h"
#include "workbook/xlsx/xmltext.h"

#include "records/textutils.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <optional>
#include <stdexcept>

namespace {

constexpr int KoreanOffsetSeconds = 9 * 3600;

// The offset from UTC that an RFC 822 zone names, in seconds; none for a zone without one
// (a local name such as "KST", or no zone at all), whose time is taken as it stands.
std::optional<int> zoneOffset(const QString &zone)
{
    const QString z = zone.toUpper();
    if (z == QLatin1String("GMT") || z == QLatin1String("UTC") || z == QLatin1String("UT") || z == QLatin1String("Z"))
        return 0;
    static const QRegularExpression numeric(QStringLiteral("^([+-])(\\d\\d):?(\\d\\d)$"));
    const QRegularExpressionMatch m = numeric.match(z);
    if (!m.hasMatch())
        return std::nullopt;
    const int seconds = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60;
    return m.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

QString fourDigits(int year) { return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')); }

struct ReplyElements {
    std::optional<QString> totalResults;
    std::optional<QString> errorCode;
    QString errorMessage;
    bool hasItem = false;
    BookFields book;
    QString pubDate;
};

void readItem(QXmlStreamReader &xml, ReplyElements &reply)
{
    bool seen[5] = {};
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        int field = -1;
        if (name == u"isbn13")
            field = 0;
        else if (name == u"title")
            field = 1;
        else if (name == u"author")
            field = 2;
        else if (name == u"publisher")
            field = 3;
        else if (name == u"pubDate")
            field = 4;
        if (field < 0 || seen[field]) {
            xml.skipCurrentElement();
            continue;
        }
        seen[field] = true;
        const QString text = XmlText::elementText(xml);
        switch (field) {
        case 0: reply.book.isbn13 = text; break;
        case 1: reply.book.title = ItemLookupXml::withoutBold(text); break;
        case 2: reply.book.author = ItemLookupXml::withoutBold(text); break;
        case 3: reply.book.publisher = ItemLookupXml::withoutBold(text); break;
        default: reply.pubDate = text; break;
        }
    }
}

// Reads the document element's children that matter; false when the body is no well-formed XML.
bool readReply(const QByteArray &body, const QByteArray &charset, ReplyElements &reply, QString *error)
{
    QXmlStreamReader xml;
    // An XML declaration that names the encoding, or a byte-order mark, settles it; otherwise the
    // HTTP reply's character set does, and UTF-8 without either.
    static const QRegularExpression declared(QStringLiteral("^<\\?xml[^>]*encoding\\s*="));
    const bool selfDescribed = body.startsWith("\xEF\xBB\xBF") || body.startsWith("\xFF\xFE") ||
        body.startsWith("\xFE\xFF") || declared.match(QString::fromLatin1(body.left(200))).hasMatch();
    QStringDecoder decoder(charset.constData());
    if (!charset.isEmpty() && !selfDescribed && decoder.isValid())
        xml.addData(QString(decoder.decode(body)));
    else
        xml.addData(body);
    if (!xml.readNextStartElement()) {
        *error = xml.hasError() ? xml.errorString() : QStringLiteral("no XML document");
        return false;
    }
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"totalResults" && !reply.totalResults) {
            reply.totalResults = XmlText::elementText(xml);
        } else if (name == u"item" && !reply.hasItem) {
            reply.hasItem = true;
            readItem(xml, reply);
        } else if (name == u"errorCode" && !reply.errorCode) {
            reply.errorCode = XmlText::elementText(xml).trimmed();
        } else if (name == u"errorMessage") {
            reply.errorMessage = XmlText::elementText(xml).trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
    // Whatever follows the document element must be well-formed too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

} // namespace

QString ItemLookupXml::withoutBold(const QString &text)
{
    return MultiReplace(text, {QStringLiteral("<b>"), QStringLiteral("</b>")}, {QString(), QString()},
                        ReplaceFlag::ReplaceAll | ReplaceFlag::IgnoreCase);
}

QString ItemLookupXml::pubDateYear(const QString &pubDate)
{
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d\\d)-(\\d\\d)"));
    const QRegularExpressionMatch isoDate = iso.match(pubDate);
    if (isoDate.hasMatch()) {
        const QDate date(isoDate.captured(1).toInt(), isoDate.captured(2).toInt(), isoDate.captured(3).toInt());
        if (!date.isValid())
            throw std::invalid_argument("'" + pubDate.toStdString() + "' is not a valid date");
        return fourDigits(date.year());
    }
    const QDateTime stamped = ParseFeedDate(pubDate);
    if (stamped == zeroDateTime())
        return fourDigits(stamped.date().year());
    static const QRegularExpression zone(QStringLiteral("\\d+:\\d+:\\d+\\s+(\\S+)"));
    const QRegularExpressionMatch zoneMatch = zone.match(pubDate);
    const std::optional<int> offset = zoneMatch.hasMatch() ? zoneOffset(zoneMatch.captured(1)) : std::nullopt;
    if (!offset)
        return fourDigits(stamped.date().year());
    return fourDigits(stamped.addSecs(KoreanOffsetSeconds - *offset).date().year());
}

LookupResult ItemLookupXml::read(const QByteArray &body, const QString &isbn, const QByteArray &charset)
{
    LookupResult result;
    result.isbn = isbn;
    ReplyElements reply;
    QString error;
    if (!readReply(body, charset, reply, &error)) {
        result.status = LookupResult::Status::BadReply;
        result.detail = error;
        return result;
    }
    if (reply.errorCode) {
        result.status = LookupResult::Status::ServiceError;
        result.serviceCode = *reply.errorCode;
        result.detail = reply.errorMessage;
        return result;
    }
    int total = 0;
    const QString totalText = reply.totalResults.value_or(QString()).trimmed();
    if (!totalText.isEmpty()) {
        bool ok = false;
        total = totalText.toInt(&ok);
        if (!ok) {
            result.status = LookupResult::Status::BadReply;
            result.detail = QStringLiteral("totalResults \"%1\"").arg(totalText);
            return result;
        }
    }
    if (total <= 0 || !reply.hasItem) {
        result.status = LookupResult::Status::NotFound;
        return result;
    }
    try {
        reply.book.year = pubDateYear(reply.pubDate);
    } catch (const std::invalid_argument &) {
        result.status = LookupResult::Status::BadReply;
        result.detail = QStringLiteral("pubDate \"%1\"").arg(reply.pubDate);
        return result;
    }
    result.status = LookupResult::Status::Found;
    result.book = reply.book;
    return result;
}
