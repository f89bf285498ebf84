// sheet FILE: the first worksheet's rows as tab-separated cell texts, for scripting and checks.
#include "batchcommand.h"

#include "workbook/sheetreader.h"

namespace {

// Tabs and line breaks inside a cell would break the table: they are written as \t, \n and \r,
// and a backslash as \\.
QString escaped(const QString &cell)
{
    QString out;
    out.reserve(cell.size());
    for (QChar c : cell) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c; break;
        }
    }
    return out;
}

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    const QStringList files = args.positional();
    if (files.size() != 1) {
        err << args.usage();
        return 2;
    }
    SheetReader reader;
    int next = 0; // sheet rows without cells are printed as empty lines
    const bool ok = reader.readFile(files.first(), [&](int row, const QStringList &cells) {
        for (; next < row; ++next)
            out << '\n';
        QStringList fields;
        fields.reserve(cells.size());
        for (const QString &c : cells)
            fields.append(escaped(c));
        out << fields.join(u'\t') << '\n';
        next = row + 1;
        return true;
    });
    out.flush();
    if (!ok) {
        err << files.first() << ": " << reader.errorString() << '\n';
        return 1;
    }
    return 0;
}

const BatchCommand::Registration registration({
    .name = QStringLiteral("sheet"),
    .synopsis = QStringLiteral("sheet FILE"),
    .summary = QStringLiteral("print the first worksheet's rows as tab-separated cell texts"),
    .arguments = {{QStringLiteral("FILE"), QStringLiteral("the workbook, .xls or .xlsx")}},
    .notes = QStringLiteral("One line per row, empty rows as empty lines; a tab, line break or backslash inside a\n"
                            "cell is written as \\t, \\n, \\r or \\\\."),
    .run = run,
    .gui = false,
});

} // namespace
