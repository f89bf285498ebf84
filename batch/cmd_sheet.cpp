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

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: quenda-batch sheet FILE\n";
        return 2;
    }
    SheetReader reader;
    int next = 0; // sheet rows without cells are printed as empty lines
    const bool ok = reader.readFile(args.first(), [&](int row, const QStringList &cells) {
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
        err << args.first() << ": " << reader.errorString() << '\n';
        return 1;
    }
    return 0;
}

const BatchCommand::Registration
    registration({QStringLiteral("sheet"), QStringLiteral("sheet FILE"),
                  QStringLiteral("print the first worksheet's rows as tab-separated cell texts"), run, /*gui=*/false});

} // namespace
