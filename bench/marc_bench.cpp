// Reads a MARC file the way the work list does: read in pieces, records walked by their five-digit
// length fields, an RTMARC built for each, and the eleven subfields of a work-list row asked and turned
// into text. Prints the records read, the milliseconds taken and a checksum of the answers.
//
//     marc_bench FILE [utf8|949]

#include "records/marcfilewalk.h"
#include "records/rtmarc.h"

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
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const CodePage codePage = argc > 2 && qstrcmp(argv[2], "949") == 0 ? CodePage(CodePage::Korean) : CodePage::utf8();

    // Read in pieces as the work list reads it, never mapped: the records of a piece are worked on
    // before the next piece is read.
    MarcFileChunks chunks(file, false);
    qint64 records = 0;
    size_t checksum = 0;
    QByteArray piece;
    while (chunks.next(piece)) {
        for (const MarcFileWalk::Span &span : MarcFileWalk::overBytes(piece).records) {
            const RTMARC marc = RTMARC::Create(EncodedBytes(piece.mid(span.start, span.length), codePage));
            for (const Question &q : questions) {
                EncodedBytes value = marc.GetTagItem(q.tag, q.sub, false);
                if (value.isEmpty() && q.otherwise)
                    value = marc.GetTagItem(q.tag, q.otherwise, false);
                checksum = checksum * 31 + size_t(qHash(value.toString().trimmed()));
            }
            ++records;
        }
    }
    std::printf("%lld records in %lld ms (checksum %zx)\n", static_cast<long long>(records),
                static_cast<long long>(timer.elapsed()), checksum);
    return records > 0 ? 0 : 1;
}
