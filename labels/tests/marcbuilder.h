#pragma once
// Builds ISO 2709 records for tests: the directory counts the units of the chosen form.

#include "records/codepage.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace testmarc {

using Field = QPair<QString, QString>; // tag, content ("  " indicators then "$a..." with $ as 0x1F)

inline QString content(const QString &text)
{
    QString c = text;
    c.replace(QLatin1Char('$'), QChar(0x1F));
    return c + QChar(0x1E);
}

// The record as text whose lengths count `unit` of each field: bytes of the code page or UTF-16 units.
inline QString record(const QList<Field> &fields, const std::function<qsizetype(const QString &)> &unit)
{
    QString directory, data;
    qsizetype pos = 0;
    for (const Field &f : fields) {
        const QString c = content(f.second);
        const qsizetype len = unit(c);
        directory +=
            f.first + QString::number(len).rightJustified(4, '0') + QString::number(pos).rightJustified(5, '0');
        data += c;
        pos += len;
    }
    directory += QChar(0x1E);
    const qsizetype base = 24 + unit(directory);
    const qsizetype total = base + pos + 1;
    return QString::number(total).rightJustified(5, '0') + QStringLiteral("nam  22") +
        QString::number(base).rightJustified(5, '0') + QStringLiteral(" a 4500") + directory + data + QChar(0x1D);
}

inline QByteArray bytesRecord(const QList<Field> &fields, CodePage cp)
{
    return cp.encode(record(fields, [&](const QString &s) { return cp.encode(s).size(); }));
}

inline QString wideRecord(const QList<Field> &fields)
{
    return record(fields, [](const QString &s) { return s.size(); });
}

inline QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        if (littleEndian)
            out.append(lo).append(hi);
        else
            out.append(hi).append(lo);
    }
    return out;
}

// Three books as a Korean school library would catalogue them.
inline QList<QList<Field>> threeBooks()
{
    return {
        {{"001", "KMO000000001"},
         {"020", "  $a9788936433598$c15000"},
         {"049", "  $lEM0000012345$c2$f아동"},
         {"090", "  $a813.8$b김64ㅇ$c1"},
         {"245", "00$a아몬드 :$b손원평 장편소설 /$d손원평 지음"},
         {"260", "  $a서울 :$b창비,$c2017"}},
        {{"020", "  $a$z8936433592"},
         {"049", "  $lEM0000012346$c1$f참고$lEM0000012399$c2$f참고"},
         {"090", "  $a911.05$b한16ㅎ"},
         {"245", "10$a한국사 편지 /$c박은봉 글$d박은봉"},
         {"260", "  $b책과함께어린이"}},
        {{"245", "00$a韓國漢字語辭典"}, {"260", "  $b檀國大學校出版部"}},
    };
}

} // namespace testmarc
