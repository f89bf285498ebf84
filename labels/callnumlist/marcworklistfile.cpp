#include "marcworklistfile.h"

#include "records/marccopies.h"
#include "records/marcscan.h"
#include "records/rtmarc.h"
#include "records/tmarc.h"

#include <QFile>
#include <stdexcept>

namespace {

// A value with nothing to trim is handed on as it is, not copied.
QString trimControl(const QString &text)
{
    const QStringView kept = marcscan::trimmed(QStringView(text));
    return kept.size() == text.size() ? text : kept.toString();
}

// The work-list columns in order, each asked of the record by tag and subfield. The ISBN and the
// author have fall-backs: 020 $z when $a is empty, 245 $c when $d is empty.
template <typename Ask>
QStringList fillRow(const Ask &ask)
{
    QString isbn = trimControl(ask("020", "a"));
    if (isbn.isEmpty())
        isbn = trimControl(ask("020", "z"));
    QString author = ask("245", "d"); // the test is on the value before trimming
    if (author.isEmpty())
        author = ask("245", "c");
    return {isbn,
            trimControl(ask("245", "a")),
            trimControl(author),
            trimControl(ask("260", "b")),
            trimControl(ask("049", "f")),
            trimControl(ask("090", "a")),
            trimControl(ask("090", "b")),
            trimControl(ask("090", "c")),
            trimControl(ask("049", "c")),
            trimControl(ask("049", "l"))};
}

QList<MarcCopy> trimmedCopies(QList<MarcCopy> copies)
{
    for (MarcCopy &copy : copies) {
        for (QString *value : {&copy.registrationNo, &copy.volume, &copy.copyNo, &copy.location})
            *value = trimControl(*value);
    }
    return copies;
}

} // namespace

MarcWorkListFile MarcWorkListFile::read(const QString &path, bool utf8)
{
    // Read whole into memory, never mapped: another program that shortens the file meanwhile
    // would end this one with a bus error.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    return fromData(data, utf8);
}

QString MarcWorkListFile::damageMessage(qsizetype recordCount)
{
    const qsizetype n = recordCount;
    return QStringLiteral("레코드 %1건을 불러왔습니다. %1번째 레코드 뒤부터 파일이 손상되어 더 읽을 수 없습니다.")
        .arg(n);
}

MarcWorkListFile MarcWorkListFile::fromData(const QByteArray &data, bool utf8, CodePage codePage)
{
    MarcWorkListFile f;
    const auto b0 = static_cast<unsigned char>(data.size() > 0 ? data[0] : 0);
    const auto b1 = static_cast<unsigned char>(data.size() > 1 ? data[1] : 0);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
        const bool little = b0 == 0xFF;
        const qsizetype units = (data.size() - 2) / 2;
        f.m_text.resize(units);
        const auto *p = reinterpret_cast<const unsigned char *>(data.constData()) + 2;
        for (qsizetype i = 0; i < units; ++i)
            f.m_text[i] =
                QChar(little ? char16_t(p[2 * i] | (p[2 * i + 1] << 8)) : char16_t((p[2 * i] << 8) | p[2 * i + 1]));
        f.m_wide = true;
        f.m_walk = MarcFileWalk::overText(f.m_text);
        return f;
    }
    if (utf8) {
        f.m_bytes = data.startsWith("\xEF\xBB\xBF") ? data.sliced(3) : data;
        f.m_codePage = CodePage::utf8();
    } else {
        f.m_bytes = data;
        f.m_codePage = codePage;
    }
    f.m_walk = MarcFileWalk::overBytes(f.m_bytes);
    return f;
}

QStringList MarcWorkListFile::rowValues(int i, QList<MarcCopy> *copies) const
{
    if (copies)
        copies->clear();
    if (i < 0 || i >= recordCount())
        return QStringList(kColumns, QString());
    const MarcFileWalk::Span span = m_walk.records[i];
    if (m_wide) {
        const TMARC record = TMARC::Create(m_text.mid(span.start, span.length));
        if (copies)
            *copies = trimmedCopies(marcCopies(record));
        return fillRow([&](const char *tag, const char *sub) {
            return record.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(sub), false);
        });
    }
    // The record object lives only in this call, so it may look at the file's bytes in place.
    const RTMARC record = RTMARC::Create(
        EncodedBytes(QByteArray::fromRawData(m_bytes.constData() + span.start, span.length), m_codePage));
    if (copies)
        *copies = trimmedCopies(marcCopies(record));
    return fillRow([&](const char *tag, const char *sub) {
        return record.GetTagItem(QByteArrayView(tag), QByteArrayView(sub), false).toString();
    });
}
