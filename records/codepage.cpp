/*
 * Converts text to and from the bytes of a code page: UTF-8, or a numbered code page of one or two
 * bytes a character. It also measures text in those bytes. On Windows the system's own converters
 * do the work; elsewhere Qt converters named "windows-N" do, kept open per thread. charBytes
 * measures one character by encoding it and decoding it back. byteCount and cutToBytes add those
 * sizes up. charLength finds character boundaries in raw bytes from lead- and trail-byte tables,
 * and the Windows decode uses it to replace bad bytes one character at a time. A process-wide
 * system code page is kept in an atomic.
 */
#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <climits>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The value is atomic, so any thread may read it or set it. It stays Korean until setSystem gets a
// valid code page.
std::atomic<int> systemNumber{CodePage::Korean};

bool inRange(uchar b, uchar low, uchar high) { return b >= low && b <= high; }

bool isContinuation(uchar b) { return (b & 0xC0) == 0x80; }

// Length of a well-formed UTF-8 sequence at pos, or 1.
qsizetype utf8Length(QByteArrayView bytes, qsizetype pos)
{
    // The caller must ensure pos < size. Reads past the lead are guarded by the left check.
    const auto at = [&](qsizetype i) { return uchar(bytes[pos + i]); };
    const qsizetype left = bytes.size() - pos;
    const uchar lead = at(0);
    qsizetype need = 1;
    // The narrowed second-byte ranges reject overlong forms, surrogates and values above U+10FFFF.
    // For example, E0 80 80 or ED A0 80 give 1. C0, C1 and F5–FF fall through with need 1.
    uchar secondLow = 0x80, secondHigh = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) {
        need = 2;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        need = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        need = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    }
    // Example: E4 B8 at the end of the buffer leaves left = 2 < 3, so the result is 1.
    if (need == 1 || left < need || !inRange(at(1), secondLow, secondHigh))
        return 1;
    for (qsizetype i = 2; i < need; ++i) {
        if (!isContinuation(at(i)))
            return 1;
    }
    return need;
}

// For a code page not listed, no byte is a lead byte, so every byte is taken alone.
bool isLeadByte(int number, uchar b)
{
    switch (number) {
    case 932: return inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC);
    case 936:
    case 949:
    case 950: return inRange(b, 0x81, 0xFE);
    default: return false;
    }
}

bool isTrailByte(int number, uchar b)
{
    switch (number) {
    case 932: return inRange(b, 0x40, 0x7E) || inRange(b, 0x80, 0xFC);
    case 936: return inRange(b, 0x40, 0x7E) || inRange(b, 0x80, 0xFE);
    case 949: return inRange(b, 0x41, 0x5A) || inRange(b, 0x61, 0x7A) || inRange(b, 0x81, 0xFE);
    case 950: return inRange(b, 0x40, 0x7E) || inRange(b, 0xA1, 0xFE);
    default: return false;
    }
}

#ifdef Q_OS_WIN

// Windows converts its own code pages (Qt's converters there know only the Unicode ones). Only
// code pages of one or two bytes a character, those a Windows ANSI code page can be.
bool windowsKnows(int number)
{
    CPINFO info{};
    return number > 0 && IsValidCodePage(UINT(number)) && GetCPInfo(UINT(number), &info) && info.MaxCharSize <= 2;
}

// The bytes as text when every byte is part of a character of the code page.
bool windowsDecode(int number, QByteArrayView bytes, QString *text)
{
    if (bytes.size() > INT_MAX)
        return false;
    const int size = int(bytes.size());
    // The first call passes no buffer and only asks for the length. MB_ERR_INVALID_CHARS makes any
    // invalid byte fail the call instead of being substituted.
    const int units = MultiByteToWideChar(UINT(number), MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0)
        return false;
    text->resize(units);
    // The text counts only if the second call fills exactly the length the first call reported.
    return MultiByteToWideChar(UINT(number), MB_ERR_INVALID_CHARS, bytes.data(), size,
                               reinterpret_cast<wchar_t *>(text->data()), units) == units;
}

#else

// ICU converters are costly to open: each thread keeps the last one it used.
QStringDecoder &decoderFor(const CodePage &codePage)
{
    // Each thread keeps its own converter, so no locking is needed. Number 0 matches the initial
    // value and gets the default, invalid decoder, which decode treats as an unknown code page.
    thread_local int number = 0;
    thread_local QStringDecoder decoder;
    if (number != codePage.number()) {
        decoder = QStringDecoder(codePage.converterName().constData(), QStringConverter::Flag::Stateless);
        number = codePage.number();
    }
    // The state is reset so that partial bytes left by an earlier call cannot carry into this one.
    decoder.resetState();
    return decoder;
}

QStringEncoder &encoderFor(const CodePage &codePage)
{
    thread_local int number = 0;
    thread_local QStringEncoder encoder;
    if (number != codePage.number()) {
        encoder = QStringEncoder(codePage.converterName().constData(), QStringConverter::Flag::Stateless);
        number = codePage.number();
    }
    encoder.resetState();
    return encoder;
}

#endif

// Length in UTF-16 units of the character at pos (a surrogate pair counts as one character).
qsizetype unitsAt(QStringView text, qsizetype pos)
{
    // A lone surrogate counts as one unit of its own.
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        return 2;
    return 1;
}

} // namespace

CodePage CodePage::system() { return CodePage(systemNumber.load()); }

void CodePage::setSystem(CodePage codePage)
{
    // An invalid code page is ignored, and the previous system code page stays.
    if (codePage.isValid())
        systemNumber.store(codePage.number());
}

QByteArray CodePage::converterName() const
{
    if (m_number == Utf8)
        return "UTF-8";
    if (m_number <= 0)
        return {};
    // For example, 949 gives "windows-949". A non-positive number gives an empty name, which is
    // never valid off Windows.
    return "windows-" + QByteArray::number(m_number);
}

#ifdef Q_OS_WIN

bool CodePage::isValid() const { return isUtf8() || windowsKnows(m_number); }

QString CodePage::decode(QByteArrayView bytes) const
{
    if (isUtf8())
        return QString::fromUtf8(bytes);
    if (!windowsKnows(m_number))
        return QString::fromLatin1(bytes);
    QString text;
    // An empty input returns empty text without calling Windows at all.
    if (bytes.isEmpty() || windowsDecode(m_number, bytes, &text))
        return text;
    // Character by character: bytes that are no character give U+FFFD each, as ICU's converters do.
    text.clear();
    text.reserve(bytes.size());
    // Example: a lead byte followed by a byte that is not a trail byte gives length 1 and U+FFFD,
    // and the next byte starts over.
    for (qsizetype pos = 0; pos < bytes.size();) {
        const qsizetype length = charLength(bytes, pos);
        QString one;
        if (uchar(bytes[pos]) < 0x80)
            text += QLatin1Char(bytes[pos]);
        else if (windowsDecode(m_number, bytes.sliced(pos, length), &one))
            text += one;
        else
            text += QChar::ReplacementCharacter;
        pos += length;
    }
    return text;
}

QByteArray CodePage::encode(QStringView text) const
{
    if (isUtf8())
        return text.toUtf8();
    if (!windowsKnows(m_number))
        return text.toLatin1();
    // The Windows call takes an int length, so longer text gives empty bytes.
    if (text.isEmpty() || text.size() > INT_MAX)
        return {};
    // A character the code page lacks becomes its substitute character, never a look-alike.
    const auto units = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = int(text.size());
    const int length =
        WideCharToMultiByte(UINT(m_number), WC_NO_BEST_FIT_CHARS, units, size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(UINT(m_number), WC_NO_BEST_FIT_CHARS, units, size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

#else

bool CodePage::isValid() const
{
    if (isUtf8())
        return true;
    const QByteArray name = converterName();
    return !name.isEmpty() && QStringDecoder(name.constData()).isValid();
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (isUtf8())
        return QString::fromUtf8(bytes);
    QStringDecoder &decoder = decoderFor(*this);
    // When no converter matches, each byte becomes the character of the same value.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray CodePage::encode(QStringView text) const
{
    if (isUtf8())
        return text.toUtf8();
    QStringEncoder &encoder = encoderFor(*this);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

#endif

qsizetype CodePage::charBytes(char32_t ucs4) const
{
    // Bytes below 0x80 are one byte in every supported code page.
    if (ucs4 < 0x80)
        return 1;
    if (isUtf8())
        return ucs4 < 0x800 ? 2 : ucs4 < 0x10000 ? 3 : 4;
    const QString one = QString::fromUcs4(&ucs4, 1);
    const QByteArray bytes = encode(one);
    // A character the code page lacks comes back as the substitute character.
    if (bytes.isEmpty() || decode(bytes) != one)
        return 2;
    return bytes.size();
}

qsizetype CodePage::byteCount(QStringView text) const
{
    qsizetype total = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = unitsAt(text, i);
        const char32_t ucs4 = units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        total += charBytes(ucs4);
        i += units;
    }
    return total;
}

QString CodePage::cutToBytes(QStringView text, qsizetype maxBytes) const
{
    qsizetype total = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype units = unitsAt(text, i);
        const char32_t ucs4 = units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        total += charBytes(ucs4);
        // The loop stops before the character that would pass the limit. Example: maxBytes 3, with
        // two characters of 2 bytes each, reaches 2 and then 4 > 3, so only the first is kept. A
        // limit of 0 gives empty text.
        if (total > maxBytes)
            break;
        i += units;
    }
    return text.left(i).toString();
}

qsizetype CodePage::charLength(QByteArrayView bytes, qsizetype pos) const
{
    const uchar lead = uchar(bytes[pos]);
    if (lead < 0x80)
        return 1;
    if (isUtf8())
        return utf8Length(bytes, pos);
    // A lead byte in the last position has no trail to pair with, so it counts as 1.
    if (pos + 1 < bytes.size() && isLeadByte(m_number, lead) && isTrailByte(m_number, uchar(bytes[pos + 1])))
        return 2;
    return 1;
}
