// worklist: the call-number work list of a MARC file, as the label window fills it.
#include "batchcommand.h"

#include "marcworklistfile.h"

#include <QRegularExpression>

namespace {

QString oneLine(QString value)
{
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    return value.replace(breaks, QStringLiteral(" "));
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString path;
    bool utf8 = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--utf8")) {
            utf8 = true;
        } else if (a.startsWith(QLatin1String("--")) || !path.isEmpty()) {
            err << "usage: quenda-batch worklist FILE.mrc [--utf8]\n";
            return 2;
        } else {
            path = a;
        }
    }
    if (path.isEmpty()) {
        err << "usage: quenda-batch worklist FILE.mrc [--utf8]\n";
        return 2;
    }
    const MarcWorkListFile file = MarcWorkListFile::read(path, utf8);
    for (int i = 0; i < file.recordCount(); ++i) {
        out << i + 1;
        for (const QString &value : file.rowValues(i))
            out << '\t' << oneLine(value);
        out << '\n';
    }
    out.flush();
    if (file.damaged()) {
        err << "quenda-batch worklist: " << path << " is damaged after record " << file.recordCount() << '\n';
        return 1;
    }
    return 0;
}

const BatchCommand::Registration registration({QStringLiteral("worklist"),
                                               QStringLiteral("worklist FILE.mrc [--utf8]"),
                                               QStringLiteral("print the call-number work list of a MARC file"), run});

} // namespace
