/*
 * Converts ISBN-10 to ISBN-13, reads RFC 822 feed dates, strips tags, chains text replacements and
 * escapes query text. ParseFeedDate cuts its input with FeedDateFields, a cursor that only moves
 * forward over one view. Each field becomes a number through numberOr, whose -1 for bad text lies
 * outside every date and time range. EscapeQuery decides per UTF-16 unit with isQuerySafe and
 * writes escapes with appendHex. No function keeps state between calls.
 */
#include "textutils.h"

#include <QDate>
#include <QTime>

#include <array>
#include <stdexcept>

namespace {

// Only '0' to '9' count, so fullwidth digits are rejected, as the ISBN table expects.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A decimal whole number with an optional sign, or -1 for anything else (empty text included).
int numberOr(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return -1;
    // Any character other than an ASCII digit or a sign still gives -1, even when toInt has
    // accepted the text.
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && c != u'+' && c != u'-')
            return -1;
    }
    return value;
}

// Cuts an RFC 822 date text into its fields, left to right, each up to its delimiter.
class FeedDateFields
{
public:
    explicit FeedDateFields(QStringView text) : m_text(text) { }

    // The text from the read position up to the next delimiter, which is skipped. Fails when
    // the delimiter does not follow.
    bool next(QChar delimiter, QStringView *field)
    {
        const qsizetype end = m_text.indexOf(delimiter, m_pos);
        if (end < 0)
            return false;
        *field = m_text.mid(m_pos, end - m_pos);
        // The cursor moves past the delimiter, so two delimiters in a row give an empty field.
        m_pos = end + 1;
        return true;
    }

    // The text from the read position up to the next delimiter or the end of the text.
    QStringView last(QChar delimiter)
    {
        qsizetype end = m_text.indexOf(delimiter, m_pos);
        if (end < 0)
            end = m_text.size();
        const QStringView field = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return field;
    }

    bool skipPast(QChar delimiter)
    {
        const qsizetype at = m_text.indexOf(delimiter, m_pos);
        if (at < 0)
            return false;
        m_pos = at + 1;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

std::string describe(QStringView text) { return text.toString().toStdString(); }

void appendHex(QString &out, unsigned value, int digits)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // For four digits the shifts run 12, 8, 4, 0, so 0xB3C4 writes B, 3, C, 4; the mask keeps one
    // nibble at a time.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += QLatin1Char(hex[(value >> shift) & 0xF]);
}

bool isQuerySafe(char16_t c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    switch (c) {
    case u'&':
    case u'-':
    case u'.':
    case u'/':
    case u':':
    case u';':
    case u'=':
    case u'?':
    case u'_': return true;
    default: return false;
    }
}

} // namespace

QString Isbn10To13(const QString &isbn10)
{
    if (isbn10.size() != 10)
        return QStringLiteral("0");
    // Only the first nine characters are checked and copied; the tenth, the ISBN-10 check
    // character, may be anything.
    for (qsizetype i = 0; i < 9; ++i) {
        if (!isAsciiDigit(isbn10[i]))
            return QStringLiteral("0");
    }
    QString result = isbn10.startsWith(QLatin1String("11")) ? QStringLiteral("979") : QStringLiteral("978");
    result += QStringView(isbn10).first(9);
    int sum = 0;
    // EAN-13 weights over the twelve digits already in result: even positions count once, odd
    // positions three times.
    for (qsizetype i = 0; i < 12; ++i)
        sum += (result[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a remainder of 0 into check digit 0 rather than 10; a sum of 80 gives
    // 0.
    const int check = (10 - sum % 10) % 10;
    result += QChar(u'0' + check);
    return result;
}

QDateTime zeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

int MonthOfName(const QString &name)
{
    static const std::array<QLatin1StringView, 12> months = {
        QLatin1StringView("Jan"), QLatin1StringView("Feb"), QLatin1StringView("Mar"), QLatin1StringView("Apr"),
        QLatin1StringView("May"), QLatin1StringView("Jun"), QLatin1StringView("Jul"), QLatin1StringView("Aug"),
        QLatin1StringView("Sep"), QLatin1StringView("Oct"), QLatin1StringView("Nov"), QLatin1StringView("Dec"),
    };
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (name.compare(months[i], Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

QDateTime ParseFeedDate(const QString &text)
{
    // Only the first 31 characters are read: a long zone tail never reaches the fields, but a
    // longer weekday pushes the cut into the seconds.
    FeedDateFields fields(QStringView(text).first(std::min<qsizetype>(text.size(), 31)));
    QStringView day, month, year, hour, minute;
    if (!fields.skipPast(u',') || !fields.skipPast(u' ') || !fields.next(u' ', &day) || !fields.next(u' ', &month))
        return zeroDateTime();
    // The month is tested before any number, so "xx Foo" answers the zero date instead of throwing
    // for the day.
    const int monthNumber = MonthOfName(month.toString());
    if (monthNumber == 0)
        return zeroDateTime();
    if (!fields.next(u' ', &year))
        return zeroDateTime();
    const int yearNumber = numberOr(year);
    // Only a year of exactly 0 answers the zero date; -1 from bad text and negative years go on to
    // the throw below.
    if (yearNumber == 0)
        return zeroDateTime();
    if (!fields.next(u':', &hour) || !fields.next(u':', &minute))
        return zeroDateTime();
    // The seconds run to the next blank or to the end of the cut text, so a missing zone still
    // works, while "00:00:" leaves the field empty.
    const QStringView second = fields.last(u' ');
    if (second.isEmpty())
        return zeroDateTime();

    const QDate date(yearNumber, monthNumber, numberOr(day));
    // The year is tested on its own because QDate accepts negative years as valid.
    if (yearNumber < 1 || !date.isValid())
        throw std::invalid_argument("'" + describe(text) + "' is not a valid date");
    const QTime time(numberOr(hour), numberOr(minute), numberOr(second));
    if (!time.isValid())
        throw std::invalid_argument("'" + describe(text) + "' is not a valid time");
    return QDateTime(date, time, Qt::UTC);
}

QString StripTags(const QString &text)
{
    QString result = text;
    qsizetype open = result.indexOf(u'<');
    while (open >= 0) {
        const qsizetype close = result.indexOf(u'>', open + 1);
        // A "<" with no later ">" ends the loop, keeping it and everything after it.
        if (close < 0)
            break;
        result.remove(open, close - open + 1);
        // The search resumes at open because the text that followed the removed tag now starts
        // there.
        open = result.indexOf(u'<', open);
    }
    return result;
}

QString MultiReplace(const QString &text, const QStringList &searches, const QStringList &replacements,
                     ReplaceFlags flags)
{
    if (searches.size() != replacements.size())
        throw std::logic_error("Pattern array lengths differ");
    const Qt::CaseSensitivity cs = flags.testFlag(ReplaceFlag::IgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result = text;
    for (qsizetype i = 0; i < searches.size(); ++i) {
        const QString &search = searches[i];
        if (search.isEmpty())
            continue;
        if (flags.testFlag(ReplaceFlag::ReplaceAll)) {
            result.replace(search, replacements[i], cs);
        } else {
            // Without ReplaceAll only the earliest match is replaced, under the same case rule.
            const qsizetype at = result.indexOf(search, 0, cs);
            if (at >= 0)
                result.replace(at, search.size(), replacements[i]);
        }
    }
    return result;
}

QString EscapeQuery(const QString &text)
{
    QString result;
    // Three units per character cover the ASCII escapes; a "%u" escape takes six, so the string
    // may still grow.
    result.reserve(text.size() * 3);
    // Iteration is by UTF-16 unit, so a character beyond 16 bits is escaped as its two surrogates.
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (isQuerySafe(code)) {
            result += c;
        } else if (code < 128) {
            result += u'%';
            appendHex(result, code, 2);
        } else {
            result += QLatin1StringView("%u");
            appendHex(result, code, 4);
        }
    }
    return result;
}
