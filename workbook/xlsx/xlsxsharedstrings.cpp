#include "xlsxsharedstrings.h"

XlsxSharedStrings::XlsxSharedStrings(std::initializer_list<QString> texts)
{
    for (const QString &text : texts)
        append(text);
}

bool XlsxSharedStrings::append(QStringView text)
{
    // The part they come from is capped far below 4 GiB, so the offsets fit in 32 bits.
    if (size() >= MaxCount || quint64(m_text.size()) + quint64(text.size()) > 0xFFFFFFFFu)
        return false;
    m_text.append(text);
    m_ends.push_back(quint32(m_text.size()));
    return true;
}

QStringView XlsxSharedStrings::at(qsizetype i) const
{
    if (i < 0 || i >= size())
        return {};
    const quint32 begin = i == 0 ? 0 : m_ends[size_t(i - 1)];
    return QStringView(m_text).mid(begin, m_ends[size_t(i)] - begin);
}
