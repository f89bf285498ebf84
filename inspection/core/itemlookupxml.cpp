#include "inspection/core/itemlookupxml.h"
#include "workbook/xlsx/xmltext.h"

#include "net/pagecharset.h"
#include "records/textutils.h"

#include <QDate>
#include <QRegularExpression>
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

struct Item {
    ServiceItem item;
    QString pubDate;
};

struct ReplyElements {
    std::optional<QString> totalResults;
    std::optional<QString> errorCode;
    QString errorMessage;
    QList<Item> items;
};

// The item's fields: each the first child of its name.
Item readItem(QXmlStreamReader &xml)
{
    Item item;
    BookFields &book = item.item.book;
    const struct {
        QStringView name;
        QString *field;
        bool bold; // may carry <b> marks
    } fields[] = {
        {u"isbn13", &book.isbn13, false},         {u"title", &book.title, true},
        {u"author", &book.author, true},          {u"publisher", &book.publisher, true},
        {u"pubDate", &item.pubDate, false},       {u"priceStandard", &item.item.priceStandard, false},
        {u"stockStatus", &item.item.stockStatus, false}, {u"link", &item.item.link, false},
    };
    bool seen[std::size(fields)] = {};
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        size_t field = 0;
        while (field < std::size(fields) && fields[field].name != name)
            ++field;
        if (field == std::size(fields) || seen[field]) {
            xml.skipCurrentElement();
            continue;
        }
        seen[field] = true;
        const QString text = XmlText::elementText(xml);
        *fields[field].field = fields[field].bold ? ItemLookupXml::withoutBold(text) : text;
    }
    return item;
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
    QString text;
    if (!charset.isEmpty() && !selfDescribed && PageCharset::decodeAs(body, charset, &text))
        xml.addData(text);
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
        } else if (name == u"item") {
            // Every item counts: a title is a hit only where one item alone has it. The reply
            // itself is bounded (BookLookup::MaxReplyBytes), and so is what it can hold.
            reply.items.append(readItem(xml));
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
    if (total <= 0 || reply.items.isEmpty()) {
        result.status = LookupResult::Status::NotFound;
        return result;
    }
    try {
        reply.items.first().item.book.year = pubDateYear(reply.items.first().pubDate);
    } catch (const std::invalid_argument &) {
        result.status = LookupResult::Status::BadReply;
        result.detail = QStringLiteral("pubDate \"%1\"").arg(reply.items.first().pubDate);
        return result;
    }
    result.status = LookupResult::Status::Found;
    for (Item &item : reply.items) {
        // The first item is the book; the others of a search only need to be told apart.
        if (item.item.book.year.isEmpty()) {
            try {
                item.item.book.year = pubDateYear(item.pubDate);
            } catch (const std::invalid_argument &) { }
        }
        result.items.append(item.item);
    }
    result.book = result.items.first().book;
    return result;
}
