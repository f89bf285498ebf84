// Reads a MARC file the way the label window does: records walked by their five-digit length
// fields, an RTMARC built for each, and the eleven subfields of a work-list row asked and turned
// into text. Prints the records read, the milliseconds taken and a checksum of the answers.
//
//     marc_bench FILE [utf8|949]

#include "marctext.h"
#include "rtmarc.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// The label window's questions; a pair is asked again with its second code when the first is empty.
struct Question {
    const char *tag;
    const char *sub;
    const char *otherwise;
};
constexpr Question questions[] = {
    {"020", "a", "z"},     {"245", "a", nullptr}, {"245", "d", "c"},     {"260", "b", nullptr}, {"049", "f", nullptr},
    {"090", "a", nullptr}, {"090", "b", nullptr}, {"090", "c", nullptr}, {"049", "c", nullptr}, {"049", "l", nullptr},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: marc_bench FILE [utf8|949]\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // Mapped rather than read: the file's bytes are not copied before the records are.
    const qint64 fileSize = file.size();
    const uchar *mapped = fileSize > 0 ? file.map(0, fileSize) : nullptr;
    const QByteArray data =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), fileSize) : file.readAll();
    const CodePage codePage = argc > 2 && qstrcmp(argv[2], "949") == 0 ? CodePage(CodePage::Korean) : CodePage::utf8();

    qint64 records = 0;
    size_t checksum = 0;
    qsizetype pos = 0;
    while (pos + 5 <= data.size() && IsDigitsOnly(QByteArrayView(data).sliced(pos, 5))) {
        const qsizetype length = QByteArrayView(data).sliced(pos, 5).toInt();
        if (length <= 0)
            break;
        const RTMARC marc = RTMARC::Create(EncodedBytes(data.mid(pos, length), codePage));
        for (const Question &q : questions) {
            EncodedBytes value = marc.GetTagItem(q.tag, q.sub, false);
            if (value.isEmpty() && q.otherwise)
                value = marc.GetTagItem(q.tag, q.otherwise, false);
            checksum = checksum * 31 + size_t(qHash(value.toString().trimmed()));
        }
        ++records;
        pos += length;
    }
    std::printf("%lld records in %lld ms (checksum %zx)\n", static_cast<long long>(records),
                static_cast<long long>(timer.elapsed()), checksum);
    return records > 0 ? 0 : 1;
}
