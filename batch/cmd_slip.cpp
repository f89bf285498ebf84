// slip: separator slips from a delivery list without a window, one PDF page per slip.
#include "batchcommand.h"

#include "slips/core/slipcolumns.h"
#include "slips/core/sliplayout.h"
#include "slips/core/sliplist.h"
#include "slips/core/slipprinter.h"
#include "slips/core/slipsearch.h"

#include <QFile>
#include <QSet>

namespace {

// The scans of a file, one a line, without the line ends and a byte-order mark.
bool readScans(const QString &path, QStringList *scans, QString *error)
{
    // A file that cannot be opened sets the message and returns false; run turns this into usage
    // status 2, not 1.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    bool first = true;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // Only the first line is checked for the byte-order mark, which after UTF-8 decoding is
        // the single character U+FEFF at its start.
        if (first && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        first = false;
        // A line counts as a scan only when searchText leaves something of it, so blank lines are
        // passed over; the line itself is kept, and searchText is applied again when it is looked
        // up.
        if (!SlipSearch::searchText(line).isEmpty())
            scans->append(line);
    }
    return true;
}

// "간지번호,도서명,ISBN" → the print order; false on a name that is no field or comes twice.
bool parseFields(const QString &text, QStringList *fields, QString *error)
{
    const QStringList names = SlipColumns::titles();
    QSet<QString> seen;
    // Each comma-separated part is trimmed first, so "간지번호, 도서명" names the same two fields as
    // "간지번호,도서명"; the order given is the order the slip prints.
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!names.contains(name)) {
            *error = QStringLiteral("\"%1\" is no field; the fields are %2").arg(name, names.join(QLatin1Char(',')));
            return false;
        }
        // A repeated name stops parsing at once with an error, even though every name before it
        // was valid.
        if (seen.contains(name)) {
            *error = QStringLiteral("\"%1\" is named twice in --fields").arg(name);
            return false;
        }
        seen.insert(name);
        fields->append(name);
    }
    return true;
}

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    const QString sheetPath = args.value(QStringLiteral("sheet"));
    const QString fieldsText = args.value(QStringLiteral("fields"));
    const QString scansPath = args.value(QStringLiteral("scans"));
    const QString pdfPath = args.value(QStringLiteral("pdf"));
    const QString key = args.value(QStringLiteral("key"));
    QStringList scans = args.values(QStringLiteral("scan"));
    const bool all = args.isSet(QStringLiteral("all"));
    // Exactly one source of rows is allowed: for example "--scan X --all" counts 2 and "--sheet L
    // --fields F --pdf O" alone counts 0, and both print the usage with status 2.
    const int sources = int(args.isSet(QStringLiteral("scan"))) + int(!scansPath.isEmpty()) + int(all);
    if (sheetPath.isEmpty() || fieldsText.isEmpty() || pdfPath.isEmpty() || sources != 1 ||
        !args.positional().isEmpty()) {
        err << args.usage();
        return 2;
    }
    QStringList fields;
    QString error;
    if (!parseFields(fieldsText, &fields, &error)) {
        err << "slip: " << error << '\n';
        return 2;
    }
    // The key is checked against keyNames before any file is read, so a bad --key costs no file
    // access.
    if (!SlipColumns::keyNames().contains(key)) {
        err << "slip: --key is one of " << SlipColumns::keyNames().join(QLatin1Char('|')) << '\n';
        return 2;
    }
    // Only one source passes the check above, so when --scans is given the scans list is still
    // empty and the file's lines fill it.
    if (!scansPath.isEmpty() && !readScans(scansPath, &scans, &error)) {
        err << "slip: " << error << '\n';
        return 2;
    }
    SlipList list;
    if (!list.read(sheetPath)) {
        err << "slip: cannot read " << sheetPath << ": " << list.errorString() << '\n';
        return 2;
    }

    // The slots are worked out once from the chosen fields in their given order, then reused for
    // every slip.
    const QList<int> fieldSlots = SlipLayout::slotsFor(fields, SlipColumns::titles());
    SlipPrinter printer;
    // The output PDF is opened only after every input has been read; a failure here or later is
    // status 1, whereas bad input is status 2.
    if (!printer.appendToPdf(pdfPath)) {
        err << "slip: " << printer.errorString() << '\n';
        return 1;
    }
    // print takes the row number that findRow and the --all loop use, and reads rows() one lower:
    // row 1 prints rows().at(0).
    const auto print = [&](int row) {
        if (printer.printSlip(fieldSlots, list.rows().at(row - 1)))
            return true;
        err << "slip: " << printer.errorString() << '\n';
        return false;
    };

    // missed counts scans without a row; they do not stop the run, but they turn the exit status
    // into 1.
    int missed = 0;
    if (all) {
        for (int row = 1; row < list.rowCount(); ++row)
            if (!print(row))
                return 1;
    } else {
        const int column = SlipColumns::keyColumn(key);
        const auto keyCell = [&](int row) { return list.cell(row, column); };
        for (const QString &scan : scans) {
            const QString text = SlipSearch::searchText(scan);
            // findRow compares the cleaned scan with the key column's cells and returns a negative
            // number when no row holds it.
            const int row = SlipSearch::findRow(list.rowCount(), keyCell, text);
            if (row < 0) {
                err << "no match: " << text << '\n';
                ++missed;
            } else if (!print(row)) {
                return 1;
            }
        }
    }
    // The page count is read before finish, and it is what the summary line on standard output
    // reports.
    const int pages = printer.pageCount();
    if (!printer.finish()) {
        err << "slip: " << printer.errorString() << '\n';
        return 1;
    }
    out << pages << (pages == 1 ? " slip: " : " slips: ") << pdfPath << '\n';
    // The status is 0 only when every scan found a row; --all never adds to missed, so it ends
    // with 0 once the PDF is finished.
    return missed == 0 ? 0 : 1;
}

const BatchCommand::Registration registration({
    .name = QStringLiteral("slip"),
    .synopsis = QStringLiteral("slip --sheet LIST --fields F1,F2,... [--key ISBN|도서명|간지번호|재고번호]\n"
                               "(--scan TEXT ... | --scans FILE | --all) --pdf OUT.pdf"),
    .summary = QStringLiteral("print separator slips of a delivery list to a PDF file"),
    .options =
        {
            {QStringLiteral("sheet"),
             QStringLiteral("the delivery list (.xls or .xlsx): titles in row 1, then 간지번호, ISBN, 도서명,\n"
                            "재고번호, 주문처, 기타1, 기타2 in columns A to G"),
             QStringLiteral("LIST")},
            {QStringLiteral("fields"),
             QStringLiteral("the fields a slip shows, one line each, in this order, such as 간지번호,도서명,ISBN"),
             QStringLiteral("F1,F2,...")},
            {QStringLiteral("key"),
             QStringLiteral("the column a scan is looked up in (default ISBN); the first row holding the\n"
                            "scan exactly, blanks around it left out, prints"),
             QStringLiteral("KEY"), QStringLiteral("ISBN")},
            {QStringLiteral("scan"), QStringLiteral("one scan; may be given many times"), QStringLiteral("TEXT")},
            {QStringLiteral("scans"), QStringLiteral("UTF-8 text, one scan a line (blank lines are passed over)"),
             QStringLiteral("FILE")},
            {QStringLiteral("all"), QStringLiteral("a slip for every row of the list, in list order")},
            {QStringLiteral("pdf"), QStringLiteral("the PDF file the slips are written to"), QStringLiteral("OUT.pdf")},
        },
    .notes = QStringLiteral("Each slip is one page of OUT.pdf. A scan that finds no row writes \"no match: TEXT\" to\n"
                            "standard error. Exit status: 0 every scan printed, 1 some did not, 2 bad usage or an\n"
                            "unreadable list."),
    .run = run,
});

} // namespace
