#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A character encoding of byte text, named by its Windows code page number: 65001 for UTF-8,
// 949 for the Korean code page, and the other code pages Qt's ICU converters know (on Windows,
// the system's own converters for code pages of one or two bytes a character).
// system() is the configured code page that stands in for the Windows ANSI code page.
class CodePage
{
public:
    static constexpr int Utf8 = 65001;
    static constexpr int Korean = 949;

    constexpr CodePage() = default;
    constexpr explicit CodePage(int number) : m_number(number) { }

    static CodePage utf8() { return CodePage(Utf8); }
    // The configured code page (949 unless the program set another at start-up).
    static CodePage system();
    // Ignored when Qt has no converter for the code page.
    static void setSystem(CodePage codePage);

    int number() const { return m_number; }
    bool isUtf8() const { return m_number == Utf8; }
    // True when the code page can be converted here.
    bool isValid() const;
    // The converter name Qt is given ("windows-949"), empty for an unknown code page.
    QByteArray converterName() const;

    // Never fails: bytes that are no character come out as U+FFFD, characters the code page
    // lacks as the code page's substitute character.
    QString decode(QByteArrayView bytes) const;
    QByteArray encode(QStringView text) const;

    // Bytes the text takes in this code page; a character it lacks counts as two bytes.
    qsizetype byteCount(QStringView text) const;
    // The longest start of the text that takes at most maxBytes bytes, cut between characters.
    QString cutToBytes(QStringView text, qsizetype maxBytes) const;

    // Bytes of the character that starts at pos (at least 1, at most what is left).
    // A byte that starts no valid character counts alone.
    qsizetype charLength(QByteArrayView bytes, qsizetype pos) const;

    friend bool operator==(CodePage a, CodePage b) { return a.m_number == b.m_number; }

private:
    qsizetype charBytes(char32_t ucs4) const;

    int m_number = Korean;
};
