// labels: renders cover or spine labels to a PDF file with the label engine, without a window.
#include "batchcommand.h"

#include "labels/engine/labeldataset.h"
#include "labels/callnumlist/callnumlist.h"
#include "labels/callnumlist/marcworklistfile.h"
#include "workbook/sheetreader.h"
#include "labels/engine/labelpdfwriter.h"
#include "labels/engine/labelrenderer.h"
#include "shell/core/settings.h"
#include "labels/engine/templatefile.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <stdexcept>

namespace {

// "1,3-5" → {1, 3, 4, 5}; false for anything else.
bool parseRows(const QString &text, QSet<int> *rows)
{
    // Each comma-separated part is a number or a range: "1,3-5" splits into "1" and "3-5".
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool okFirst = false, okLast = false;
        const int first = ends.value(0).trimmed().toInt(&okFirst);
        // A single number is a range of one: "4" gives first = last = 4.
        const int last = ends.size() == 2 ? ends.value(1).trimmed().toInt(&okLast) : first;
        // This rejects non-numbers, an empty part as in "1,,2", "-3" (empty first end), "1-2-3",
        // zero, reversed ranges such as "5-3", and spans of more than a million rows.
        if (!okFirst || (ends.size() == 2 && !okLast) || ends.size() > 2 || first < 1 || last < first ||
            last - first > 1000000)
            return false;
        // Overlaps such as "1,1-2" collapse in the set.
        for (int row = first; row <= last; ++row)
            rows->insert(row);
    }
    return true;
}

bool readTsv(const QString &path, QList<QStringList> *rows, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final newline leaves one empty last element, which is dropped so it does not become an
    // empty row. Blank lines in the middle still become rows.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // A CRLF line ending leaves "\r" on the last cell; it is removed here.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList cells = line.split(QLatin1Char('\t'));
        // Only the first line can be a header, and only when its first cell is "fld1" or "별치기호".
        if (i == 0 && (cells.first() == QLatin1String("fld1") || cells.first() == QStringLiteral("별치기호")))
            continue;
        rows->append(cells);
    }
    return true;
}

// The call-number parts of each record, as the label window reads them into its work list.
bool readMarc(const QString &path, bool utf8, bool byCopies, QList<QStringList> *rows, QString *error)
{
    try {
        // read() reports failure by throwing, caught below, and e.what() supplies the message.
        const MarcWorkListFile file = MarcWorkListFile::read(path, utf8);
        for (int i = 0; i < file.recordCount(); ++i) {
            // marcRows() is given the running row count plus one, for a record's rows after the
            // rows already read.
            for (const QStringList &row : CallNumList::marcRows(file, i, byCopies, int(rows->size()) + 1))
                rows->append(CallNumList::labelFields(row));
        }
    } catch (const std::exception &e) {
        *error = QStringLiteral("cannot open %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// The label work list saved as a workbook: a title row, then one book per row, E to J.
bool readSheet(const QString &path, QList<QStringList> *rows, QString *error)
{
    SheetReader reader;
    // Row 0 is the title row. Empty rows are skipped. mid(4, 6) takes indexes 4 to 9, columns E to
    // J, or fewer cells when the row is shorter.
    const bool ok = reader.readFile(path, [&](int row, const QStringList &cells) {
        if (row > 0 && !cells.isEmpty())
            rows->append(cells.mid(4, 6));
        // Returning true keeps the reader going through the whole file.
        return true;
    });
    if (!ok)
        *error = QStringLiteral("cannot read %1: %2").arg(path, reader.errorString());
    return ok;
}

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    const QString templatePath = args.value(QStringLiteral("template"));
    const QString tsvPath = args.value(QStringLiteral("tsv"));
    const QString marcPath = args.value(QStringLiteral("marc"));
    const QString sheetPath = args.value(QStringLiteral("sheet"));
    const QString pdfPath = args.value(QStringLiteral("pdf"));
    const QString institution = args.value(QStringLiteral("institution"));
    const QString rowsText = args.value(QStringLiteral("rows"));
    const bool outlines = args.isSet(QStringLiteral("outlines"));
    const bool utf8 = args.isSet(QStringLiteral("utf8"));
    const bool byCopies = args.isSet(QStringLiteral("copies"));
    int start = 1;
    // Every --start value is checked and the last one wins; one bad value exits with 2 even if a
    // later value is valid.
    for (const QString &value : args.values(QStringLiteral("start"))) {
        bool ok = false;
        start = value.toInt(&ok);
        if (!ok || start < 1) {
            err << "labels: --start needs a label number from 1\n";
            return 2;
        }
    }
    // The bools count as 0 or 1, so this counts the inputs given; exactly one is required.
    const int inputs = !tsvPath.isEmpty() + !marcPath.isEmpty() + !sheetPath.isEmpty();
    if (templatePath.isEmpty() || inputs != 1 || pdfPath.isEmpty() || !args.positional().isEmpty()) {
        err << args.usage();
        return 2;
    }
    // --copies is accepted only with --marc.
    if (byCopies && marcPath.isEmpty()) {
        err << "labels: --copies reads the copies of MARC records; a workbook or list has a row per label already\n";
        return 2;
    }
    QSet<int> chosen;
    // An empty --rows leaves the set empty, and the selection below takes every row.
    if (!rowsText.isEmpty() && !parseRows(rowsText, &chosen)) {
        err << "labels: --rows wants row numbers and ranges such as 1,3-5\n";
        return 2;
    }
    LabelTemplate labelTemplate;
    QString error;
    // A template that does not load is a failure (1), not bad usage.
    if (!TemplateFile::load(templatePath, &labelTemplate, &error)) {
        err << "labels: " << error << '\n';
        return 1;
    }
    // The start position must lie on the first sheet: with 24 labels a page, --start 25 is
    // rejected.
    if (start > labelTemplate.layout.labelsPerPage()) {
        err << "labels: --start " << start << " is beyond the " << labelTemplate.layout.labelsPerPage()
            << " labels of a sheet\n";
        return 2;
    }
    const int codePage = Settings::instance().intValue(Settings::Key::CodePage);
    QList<QStringList> rows;
    // Only one input is set by now; this chooses the reader for it.
    const bool read = !marcPath.isEmpty() ? readMarc(marcPath, utf8, byCopies, &rows, &error)
        : !sheetPath.isEmpty()            ? readSheet(sheetPath, &rows, &error)
                                          : readTsv(tsvPath, &rows, &error);
    if (!read) {
        err << "labels: " << error << '\n';
        return 1;
    }
    QList<QStringList> selected;
    // Rows are numbered from 1 in read order. Numbers past the end select nothing, and if none
    // match, the PDF is written with no labels.
    for (int i = 0; i < rows.size(); ++i)
        if (chosen.isEmpty() || chosen.contains(i + 1))
            selected << rows.at(i);
    LabelDataSet data(codePage);
    data.fill(selected, institution);
    const LabelRenderer renderer(labelTemplate, &data);
    LabelRenderer::Options options;
    options.startPosition = start;
    options.outlines = outlines;
    if (!LabelPdfWriter::write(renderer, pdfPath, options, &error)) {
        err << "labels: " << error << '\n';
        return 1;
    }
    // The count comes from the data set filled from the selection, and the page count takes the
    // start position into account.
    out << data.recordCount() << " labels on " << renderer.pageCount(options) << " pages: " << pdfPath << '\n';
    return 0;
}

const BatchCommand::Registration registration({
    .name = QStringLiteral("labels"),
    .synopsis = QStringLiteral("labels --template FILE (--marc FILE [--utf8] [--copies] | --sheet FILE | --tsv FILE)\n"
                               "[--institution TEXT] [--rows 1,3-5] [--start N] [--outlines] --pdf OUT.pdf"),
    .summary = QStringLiteral("render cover or spine labels to a PDF file"),
    .options =
        {
            {QStringLiteral("template"), QStringLiteral("the label template (.eti)"), QStringLiteral("FILE")},
            {QStringLiteral("marc"),
             QStringLiteral("ISO 2709 records: UTF-16 with a byte-order mark, UTF-8 with --utf8, else the\n"
                            "configured code page; 049 $f, 090 $a $b $c, 049 $c $l make the call number"),
             QStringLiteral("FILE")},
            {QStringLiteral("utf8"), QStringLiteral("read the --marc records without a byte-order mark as UTF-8")},
            {QStringLiteral("copies"),
             QStringLiteral("a label per copy the 049 fields list (its own $l, $c, $v, $f), not per record")},
            {QStringLiteral("sheet"),
             QStringLiteral("the label work list as an .xls or .xlsx workbook (call number in columns E to J)"),
             QStringLiteral("FILE")},
            {QStringLiteral("tsv"),
             QStringLiteral("UTF-8 text, one book per line, tab-separated: separate-location mark, class number,\n"
                            "author mark, volume, copy, registration number (fld1..fld6); a first line starting\n"
                            "with \"fld1\" or \"별치기호\" is a header"),
             QStringLiteral("FILE")},
            {QStringLiteral("institution"), QStringLiteral("the institution's name, the labels' fld7"),
             QStringLiteral("TEXT")},
            {QStringLiteral("rows"),
             QStringLiteral("the data rows to print (1 is the first book, or copy), as in a print dialog; default all"),
             QStringLiteral("1,3-5")},
            {QStringLiteral("start"),
             QStringLiteral("start at label N of the first sheet, to reuse a partly used sheet"), QStringLiteral("N")},
            {QStringLiteral("outlines"),
             QStringLiteral("draw each label's outline, to check the alignment; never part of the template")},
            {QStringLiteral("pdf"), QStringLiteral("the PDF file the labels are written to"),
             QStringLiteral("OUT.pdf")},
        },
    .run = run,
});

} // namespace
