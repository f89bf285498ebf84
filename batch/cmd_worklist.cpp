// worklist: the call-number work list of a MARC file, as the label window fills it.
#include "batchcommand.h"

#include "labels/callnumlist/callnumlist.h"
#include "labels/callnumlist/marcworklistfile.h"
#include "workbook/sheetfilewriter.h"

#include "records/marcfilewalk.h"

#include <QFile>
#include <QStringEncoder>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>
#include <memory>
#include <stdexcept>

namespace {

// The printed lines of records [first, end) of a file: each row's values after a tab, the row
// ended by a line break, without its number. A tab or line break inside a value is printed as a
// blank, so each record stays one line.
QByteArray printedLines(const MarcWorkListFile &file, int first, int end, bool byCopies)
{
    // Each value goes into UTF-8 on its own: values are cut by tabs, so no character is split.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray text;
    text.reserve(qsizetype(end - first) * 160); // a row takes some 100 to 150 bytes: rarely grown
    for (int i = first; i < end; ++i) {
        for (const QStringList &row : CallNumList::marcRows(file, i, byCopies, 0)) {
            for (int c = CallNumList::ColIsbn; c < row.size(); ++c) {
                text += '\t';
                const qsizetype at = text.size();
                text.resize(at + toUtf8.requiredSpace(row[c].size()));
                char *const data = text.data();
                const qsizetype size = toUtf8.appendToBuffer(data + at, row[c]) - data;
                for (qsizetype k = at; k < size; ++k) {
                    if (data[k] == '\t' || data[k] == '\r' || data[k] == '\n')
                        data[k] = ' ';
                }
                text.truncate(size);
            }
            text += '\n';
        }
    }
    return text;
}

// Writes the work list the way the label window saves it.
void writeWorkbook(const MarcWorkListFile &file, bool byCopies, const QString &outPath)
{
    QList<QStringList> rows;
    rows.reserve(file.recordCount());
    for (int i = 0; i < file.recordCount(); ++i)
        rows << CallNumList::marcRows(file, i, byCopies, int(rows.size()) + 1);
    QString error;
    if (!SheetFileWriter::write(SheetFileWriter::withDefaultExtension(outPath), CallNumList::savedTable(rows), &error))
        throw std::runtime_error(error.toStdString());
}

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    if (args.positional().size() != 1) {
        err << args.usage();
        return 2;
    }
    const QString path = args.positional().first();
    const QString outPath = args.value(QStringLiteral("out"));
    const bool utf8 = args.isSet(QStringLiteral("utf8"));
    const bool byCopies = args.isSet(QStringLiteral("copies"));
    // A workbook needs every row before it is written: the file is read whole.
    if (!outPath.isEmpty()) {
        const MarcWorkListFile file = MarcWorkListFile::read(path, utf8);
        if (file.recordCount() == 0) {
            err << "quenda-batch worklist: " << path << ": no MARC records found\n";
            return 1;
        }
        writeWorkbook(file, byCopies, outPath);
        if (!file.damaged())
            return 0;
        err << "quenda-batch worklist: " << path << ": " << file.damageMessage() << '\n';
        return 1;
    }

    // Printed, the list is read in pieces and its lines go out while the rest is being read. Wide
    // text (a UTF-16 byte-order mark) is read whole, as one piece.
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, input.errorString()).toStdString());
    auto chunks = std::make_unique<MarcFileChunks>(input, utf8);
    QByteArray firstBytes;
    const bool some = chunks->next(firstBytes);
    MarcWorkListFile first;
    if (chunks->wideText()) {
        chunks.reset();
        first = MarcWorkListFile::read(path, utf8);
    } else if (!some && !chunks->errorString().isEmpty()) {
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, chunks->errorString()).toStdString());
    } else {
        first = MarcWorkListFile::fromData(firstBytes, utf8);
        firstBytes.clear();
    }
    if (first.recordCount() == 0) {
        err << "quenda-batch worklist: " << path << ": no MARC records found\n";
        return 1;
    }
    // What was loaded is printed; a damaged file says so as the window does, and fails.
    const bool wideDamaged = first.damaged();
    auto finish = [&] {
        const bool damaged = chunks ? chunks->damaged() : wideDamaged;
        if (!damaged)
            return 0;
        const QString message = MarcWorkListFile::damageMessage(chunks ? chunks->recordCount() : first.recordCount());
        err << "quenda-batch worklist: " << path << ": " << message << '\n';
        return 1;
    };
    // Blocks of records are read on all cores and printed in file order as they complete. A block
    // holds its lines without their numbers, which run on through the blocks.
    constexpr int kBlock = 2048;
    constexpr qsizetype kPending = 16; // blocks read ahead of the printing, at most
    std::deque<QFuture<QByteArray>> pending;
    auto submit = [&pending, byCopies](const std::shared_ptr<const MarcWorkListFile> &piece) {
        for (int from = 0; from < piece->recordCount(); from += kBlock) {
            const int end = std::min(from + kBlock, piece->recordCount());
            pending.push_back(
                QtConcurrent::run([piece, from, end, byCopies] { return printedLines(*piece, from, end, byCopies); }));
        }
    };
    out.flush();
    QFile stdOut;
    if (!stdOut.open(stdout, QIODevice::WriteOnly))
        throw std::runtime_error("standard output cannot be written");
    qint64 number = 0;
    bool writing = true;
    auto printOldest = [&] {
        const QByteArray block = pending.front().result();
        pending.pop_front();
        if (!writing)
            return;
        QByteArray text;
        text.reserve(block.size() + block.size() / 8);
        for (qsizetype start = 0; start < block.size();) {
            const qsizetype end = block.indexOf('\n', start) + 1; // every line ends with one
            text += QByteArray::number(++number);
            text += QByteArrayView(block).sliced(start, end - start);
            start = end;
        }
        writing = stdOut.write(text) == text.size();
    };
    submit(std::make_shared<const MarcWorkListFile>(first));
    while (writing && chunks) {
        // The next piece is read while the blocks before it are being worked on.
        QByteArray bytes;
        if (!chunks->next(bytes))
            break;
        submit(std::make_shared<const MarcWorkListFile>(MarcWorkListFile::fromData(bytes, utf8)));
        while (!pending.empty() && (pending.front().isFinished() || qsizetype(pending.size()) > kPending))
            printOldest();
    }
    while (!pending.empty())
        printOldest();
    if (chunks && !chunks->errorString().isEmpty() && writing)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, chunks->errorString()).toStdString());
    // Output into a file on a full disk fails here, often only at the last flush: the list is
    // then not whole, and the exit code says so.
    if (!stdOut.flush() || stdOut.error() != QFileDevice::NoError) {
        err << "quenda-batch worklist: standard output: " << stdOut.errorString() << '\n';
        return 1;
    }
    out.flush();
    return finish();
}

const BatchCommand::Registration registration({
    .name = QStringLiteral("worklist"),
    .synopsis = QStringLiteral("worklist FILE.mrc [--utf8] [--copies] [--out LIST.xls|LIST.xlsx]"),
    .summary = QStringLiteral("print the call-number work list of a MARC file, or save it as a workbook; "
                              "--copies: a row per copy"),
    .options = {{QStringLiteral("utf8"), QStringLiteral("read records without a byte-order mark as UTF-8")},
                {QStringLiteral("copies"),
                 QStringLiteral("one row per copy the records' 049 fields list, instead of one per record")},
                {QStringLiteral("out"), QStringLiteral("save the list as a workbook, as the label window saves it"),
                 QStringLiteral("LIST.xls|LIST.xlsx")}},
    .arguments = {{QStringLiteral("FILE.mrc"),
                   QStringLiteral("ISO 2709 records: UTF-16 with a byte-order mark, UTF-8 with --utf8,\n"
                                  "else the configured code page")}},
    .notes =
        QStringLiteral("Without --out the list goes to standard output, one tab-separated line per row, numbered."),
    .run = run,
    .gui = false,
});

} // namespace
