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

const char kUsage[] = "usage: quenda-batch worklist FILE.mrc [--utf8] [--out LIST.xls|LIST.xlsx]\n";

// Writes the work list the way the label window saves it.
void writeWorkbook(const MarcWorkListFile &file, const QString &outPath)
{
    QList<QStringList> rows;
    rows.reserve(file.recordCount());
    for (int i = 0; i < file.recordCount(); ++i)
        rows << CallNumList::marcRow(file, i, i + 1);
    QString error;
    if (!SheetFileWriter::write(SheetFileWriter::withDefaultExtension(outPath), CallNumList::savedTable(rows), &error))
        throw std::runtime_error(error.toStdString());
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString path;
    QString outPath;
    bool utf8 = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--utf8")) {
            utf8 = true;
        } else if (a == QLatin1String("--out") && i + 1 < args.size()) {
            outPath = args[++i];
        } else if (a.startsWith(QLatin1String("--")) || !path.isEmpty()) {
            err << kUsage;
            return 2;
        } else {
            path = a;
        }
    }
    if (path.isEmpty()) {
        err << kUsage;
        return 2;
    }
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
        writeWorkbook(file, outPath);
        return finish();
    }
    // Blocks of records are read on all cores and printed in file order as they complete.
    constexpr int kBlock = 2048;
    QList<int> blocks;
    for (int first = 0; first < file.recordCount(); first += kBlock)
        blocks << first;
    const std::function<QByteArray(int)> lines = [&file](int first) {
        QString text;
        const int end = std::min(first + kBlock, file.recordCount());
        for (int i = first; i < end; ++i) {
            text += QString::number(i + 1);
            for (const QString &value : file.rowValues(i)) {
                text += u'\t';
                text += oneLine(value);
            }
            text += u'\n';
        }
        return text.toUtf8();
    };
    QFuture<QByteArray> printed = QtConcurrent::mapped(blocks, lines);
    out.flush();
    QFile stdOut;
    if (!stdOut.open(stdout, QIODevice::WriteOnly))
        throw std::runtime_error("standard output cannot be written");
    for (int b = 0; b < blocks.size(); ++b)
        stdOut.write(printed.resultAt(b));
    stdOut.flush();
    out.flush();
    return finish();
}

const BatchCommand::Registration registration({QStringLiteral("worklist"),
                                               QStringLiteral("worklist FILE.mrc [--utf8] [--out LIST.xls]"),
                                               QStringLiteral("print the call-number work list of a MARC file, or save it as a workbook"), run,
                                               /*gui=*/false});

} // namespace
