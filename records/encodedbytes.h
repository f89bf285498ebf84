#pragma once

#include "codepage.h"

#include <QByteArray>
#include <QString>

// Byte text that carries the code page it is written in, so every conversion to text uses the
// right one: the form in which RTMARC takes and gives records, lines and values.
class EncodedBytes
{
public:
    EncodedBytes() = default;
    EncodedBytes(QByteArray bytes, CodePage codePage) : m_bytes(std::move(bytes)), m_codePage(codePage) { }

    static EncodedBytes fromString(QStringView text, CodePage codePage)
    {
        return EncodedBytes(codePage.encode(text), codePage);
    }

    const QByteArray &bytes() const { return m_bytes; }
    CodePage codePage() const { return m_codePage; }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    qsizetype size() const { return m_bytes.size(); }

    QString toString() const { return m_codePage.decode(m_bytes); }

    // Equal bytes in the same code page.
    friend bool operator==(const EncodedBytes &a, const EncodedBytes &b)
    {
        return a.m_codePage == b.m_codePage && a.m_bytes == b.m_bytes;
    }

private:
    QByteArray m_bytes;
    CodePage m_codePage;
};
