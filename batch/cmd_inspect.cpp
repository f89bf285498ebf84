// inspect: a delivery inspected without the window, from the scans a portable scanner collected:
// every scan goes through the same lookup, matching and marking as in the inspection window. At
// the end the delivery's summary (rows checked and open, scans that matched no row) goes to
// standard error and, with --report, into a workbook of its own as "검수결과" saves it.
#include "batchcommand.h"
#include "oneline.h"

#include "inspection/core/booklookup.h"
#include "inspection/core/inspectionlist.h"
#include "inspection/core/inspectionscan.h"
#include "inspection/core/inspectionslip.h"
#include "inspection/core/inspectionsummary.h"
#include "inspection/core/inspectiontable.h"
#include "slips/core/slipprinter.h"
#include "workbook/sheetfilewriter.h"

#include <QDateTime>
#include <QFile>

#include <optional>

namespace {

// These are the option values; fields lists the slip fields in the order they are printed.
struct Options {
    QString sheet;
    QString scans;
    QStringList fields;
    QString pdf;
    QString out;
    QString report;
};

std::optional<Options> readOptions(const BatchArguments &args, QTextStream &err)
{
    Options o;
    o.sheet = args.value(QStringLiteral("sheet"));
    o.scans = args.value(QStringLiteral("scans"));
    // SkipEmptyParts drops stray commas, so "--fields ,," gives an empty list, which the check
    // below rejects.
    o.fields = args.value(QStringLiteral("fields")).split(u',', Qt::SkipEmptyParts);
    o.pdf = args.value(QStringLiteral("pdf"));
    o.out = args.value(QStringLiteral("out"));
    o.report = args.value(QStringLiteral("report"));
    // inspect takes no positional arguments; any of them is bad usage.
    if (!args.positional().isEmpty()) {
        err << args.usage();
        return std::nullopt;
    }
    if (o.sheet.isEmpty() || o.scans.isEmpty() || o.out.isEmpty() || o.fields.isEmpty()) {
        err << args.usage();
        // The hint about fields is added only when a sheet was given but no field was.
        if (o.fields.isEmpty() && !o.sheet.isEmpty())
            err << InspectionScan::NoFieldCheckedText << '\n';
        return std::nullopt;
    }
    // Each name is trimmed in place, so "순번, ISBN" matches. The first name that is not a slip
    // field stops the run and lists the valid names.
    for (QString &field : o.fields) {
        field = field.trimmed();
        if (!InspectionSlip::fieldNames().contains(field)) {
            err << "quenda-batch inspect: \"" << field << "\" is no slip field ("
                << InspectionSlip::fieldNames().join(u',') << ")\n";
            return std::nullopt;
        }
    }
    return o;
}

// One scan a line, as a scanner's memory exports them; blank lines are no scans.
std::optional<QStringList> readScans(const QString &path, QTextStream &err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << path << ": " << file.errorString() << '\n';
        return std::nullopt;
    }
    QString text = QString::fromUtf8(file.readAll());
    // A leading UTF-8 byte-order mark is removed, so the first scan does not carry it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList scans;
    // Lines are kept as they are; only blank or whitespace-only lines are dropped.
    for (const QString &line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            scans << line;
    }
    return scans;
}

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    const std::optional<Options> options = readOptions(args, err);
    if (!options)
        return 2;
    InspectionTable table;
    // The list works over the table, and both stay alive to the end because the summary and the
    // save read the table.
    InspectionList list(&table);
    QString error;
    // An unreadable list is reported as bad usage (2), as the notes say.
    if (!table.appendSheet(options->sheet, &error)) {
        err << options->sheet << ": " << error << '\n';
        return 2;
    }
    const std::optional<QStringList> scans = readScans(options->scans, err);
    if (!scans)
        return 2;

    // Without --pdf, slips go to the printer from the settings. With --pdf, a default printer is
    // pointed at the file by appendToPdf().
    SlipPrinter printer = options->pdf.isEmpty() ? SlipPrinter::fromSettings() : SlipPrinter();
    if (!options->pdf.isEmpty() && !printer.appendToPdf(options->pdf)) {
        err << options->pdf << ": " << printer.errorString() << '\n';
        return 1; // an output that cannot be written fails the run, as for slip and labels
    }
    BookLookup lookup;
    UnmatchedScans unmatched;
    bool allMatched = true;
    for (const QString &scanned : *scans) {
        const InspectionScan scan = InspectionScan::find(list, lookup, scanned, true);
        // Every scan is recorded with its time, matched or not; the summary later reads
        // unmatched.scans().
        unmatched.record(scan, scanned, QDateTime::currentDateTime());
        // A scan that matches no row prints "no match" or its message on one line and makes the
        // exit status 1, but the remaining scans still run.
        if (scan.outcome != InspectionScan::Outcome::Matched) {
            allMatched = false;
            out << (scan.outcome == InspectionScan::Outcome::NoMatch ? QStringLiteral("no match")
                                                                     : oneLine(scan.message()))
                << '\n';
            continue;
        }
        out << "row " << scan.row << '\n';
        // A matched row that the service does not know is still printed and marked; only a note
        // goes to standard error.
        if (scan.unknownToService)
            err << oneLine(scan.message()) << '\n';
        // Marked once its slip is out: a row whose slip failed is left for the next scan.
        if (!InspectionSlip::print(printer, scan.slipCells(list), options->fields, &error)) {
            allMatched = false;
            err << "row " << scan.row << ": the slip was not printed: " << error << '\n';
            continue;
        }
        scan.mark(list);
    }
    // Standard output is flushed before the summary goes to standard error, so the two appear in
    // order on a terminal.
    out.flush();
    // finish() is called only when at least one slip page was printed. A failure there makes the
    // exit status 1 without skipping the save.
    if (!options->pdf.isEmpty() && printer.pageCount() > 0 && !printer.finish()) {
        err << options->pdf << ": " << printer.errorString() << '\n';
        allMatched = false;
    }
    const InspectionSummary summary(table, unmatched.scans());
    err << summary.text();
    err.flush();
    bool saved = true;
    // The list is saved even after failed scans, so the marks that were made are kept.
    if (!SheetFileWriter::write(SheetFileWriter::withDefaultExtension(options->out), table.savedTable(), &error)) {
        err << options->out << ": " << error << '\n';
        saved = false;
    }
    if (!options->report.isEmpty() && !summary.save(options->report, &error)) {
        err << options->report << ": " << error << '\n';
        saved = false;
    }
    // The exit status is 1 if any scan matched no row, any slip failed, the PDF could not be
    // finished, or either save failed.
    return saved && allMatched ? 0 : 1;
}

// Building this object during static initialization adds the command to the registry.
const BatchCommand::Registration registration({
    .name = QStringLiteral("inspect"),
    .synopsis = QStringLiteral("inspect --sheet LIST --scans FILE --fields 순번,ISBN,도서명 [--pdf SLIPS.pdf]\n"
                               "--out RESULT.xls|.xlsx [--report REPORT.xls|.xlsx]"),
    .summary = QStringLiteral("inspect a delivery from a file of scans: mark the list, print the slips, save the list, "
                              "tell (and with --report save) what is missing and what matched no row"),
    .options =
        {
            {QStringLiteral("sheet"), QStringLiteral("the delivery list, a workbook as the inspection window opens it"),
             QStringLiteral("LIST")},
            {QStringLiteral("scans"), QStringLiteral("UTF-8 text, one scan a line, as a scanner's memory exports them"),
             QStringLiteral("FILE")},
            {QStringLiteral("fields"), QStringLiteral("the slip fields to print, comma-separated, in this order"),
             QStringLiteral("F,...")},
            {QStringLiteral("pdf"),
             QStringLiteral("every slip a page of this PDF file, instead of the configured printer"),
             QStringLiteral("SLIPS.pdf")},
            {QStringLiteral("out"), QStringLiteral("the marked list, saved as the window saves it"),
             QStringLiteral("RESULT.xls|.xlsx")},
            {QStringLiteral("report"), QStringLiteral("the summary as a workbook of its own, as \"검수결과\" saves it"),
             QStringLiteral("REPORT.xls|.xlsx")},
        },
    .notes = QStringLiteral(
        "One line per scan on standard output: \"row N\" or why it matched none. The summary goes\n"
        "to standard error. Exit status: 0 every scan matched, printed and saved, 1 not, 2 bad usage\n"
        "or an unreadable list or scan file."),
    .run = run,
});

} // namespace
