// worklist: the call-number work list of a MARC file, as the label window fills it.
#include "batchcommand.h"

#include "labels/callnumlist/callnumlist.h"
#include "labels/callnumlist/marcworklistfile.h"
#include "workbook/sheetfilewriter.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentMap>
#include <stdexcept>

namespace {

// A tab or line break inside a value is printed as a blank, so each record stays one line.
QString oneLine(QString value)
{
    for (QChar &c : value)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return value;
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
    const MarcWorkListFile file = MarcWorkListFile::read(path, utf8);
    if (file.recordCount() == 0) {
        err << "quenda-batch worklist: " << path << ": no MARC records found\n";
        return 1;
    }
    // What was loaded is printed or saved; a damaged file says so as the window does, and fails.
    auto finish = [&] {
        if (!file.damaged())
            return 0;
        err << "quenda-batch worklist: " << path << ": " << file.damageMessage() << '\n';
        return 1;
    };
    if (!outPath.isEmpty()) {
        writeWorkbook(file, byCopies, outPath);
        return finish();
    }
    // Blocks of records are read on all cores and printed in file order as they complete. A block
    // holds its lines without their numbers, which run on through the blocks.
    constexpr int kBlock = 2048;
    QList<int> blocks;
    for (int first = 0; first < file.recordCount(); first += kBlock)
        blocks << first;
    const std::function<QByteArray(int)> lines = [&file, byCopies](int first) {
        QString text;
        const int end = std::min(first + kBlock, file.recordCount());
        for (int i = first; i < end; ++i) {
            for (const QStringList &row : CallNumList::marcRows(file, i, byCopies, 0)) {
                for (int c = CallNumList::ColIsbn; c < row.size(); ++c) {
                    text += u'\t';
                    text += oneLine(row[c]);
                }
                text += u'\n';
            }
        }
        return text.toUtf8();
    };
    QFuture<QByteArray> printed = QtConcurrent::mapped(blocks, lines);
    out.flush();
    QFile stdOut;
    if (!stdOut.open(stdout, QIODevice::WriteOnly))
        throw std::runtime_error("standard output cannot be written");
    qint64 number = 0;
    for (int b = 0; b < blocks.size(); ++b) {
        const QByteArray block = printed.resultAt(b);
        QByteArray text;
        text.reserve(block.size() + block.size() / 8);
        for (qsizetype start = 0; start < block.size();) {
            const qsizetype end = block.indexOf('\n', start) + 1; // every line ends with one
            text += QByteArray::number(++number);
            text += QByteArrayView(block).sliced(start, end - start);
            start = end;
        }
        if (stdOut.write(text) != text.size())
            break;
    }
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
