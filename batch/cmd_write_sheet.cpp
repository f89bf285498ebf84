// write-sheet: writes the rows of a tab-separated file into a workbook by the export rules of the
// work windows (format by name, sheet "ResultSheet", insertion above an existing one).
#include "batchcommand.h"

#include "workbook/sheetfilewriter.h"

#include <QFile>

namespace {

const char Usage[] = "usage: quenda-batch write-sheet IN.tsv OUT [--text-column N]\n";

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList files;
    int textColumn = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--text-column")) {
            bool ok = false;
            textColumn = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || textColumn < 1) {
                err << Usage << "--text-column takes a column number from 1\n";
                return 2;
            }
        } else {
            files << args[i];
        }
    }
    if (files.size() != 2) {
        err << Usage;
        return 2;
    }
    QFile in(files[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        err << files[0] << ": " << in.errorString() << '\n';
        return 1;
    }
    QString text = QString::fromUtf8(in.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    SheetTable table;
    SheetCellFormat textCell;
    textCell.textCell = true;
    const quint32 textFormat = table.addFormat(textCell);
    table.rows.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        std::vector<SheetCell> row;
        row.reserve(size_t(cells.size()));
        for (qsizetype c = 0; c < cells.size(); ++c)
            row.push_back({cells[c], c + 1 == textColumn ? textFormat : 0});
        table.rows.push_back(std::move(row));
    }
    const QString target = SheetFileWriter::withDefaultExtension(files[1]);
    QString error;
    if (!SheetFileWriter::write(target, table, &error)) {
        err << error << '\n';
        return 1;
    }
    out << "wrote " << lines.size() << " rows to " << target << '\n';
    return 0;
}

const BatchCommand::Registration registration({QStringLiteral("write-sheet"),
                                               QStringLiteral("write-sheet IN.tsv OUT [--text-column N]"),
                                               QStringLiteral("write a tab-separated list into a workbook as the windows export it"),
                                               run});

} // namespace
