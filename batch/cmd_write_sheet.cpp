// write-sheet: writes the rows of a tab-separated file into a workbook by the export rules of the
// work windows (format by name, sheet "ResultSheet", insertion above an existing one).
#include "batchcommand.h"

#include "records/codepage.h"
#include "workbook/sheetfilewriter.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

namespace {

// The list's text. A byte-order mark names its encoding; without one it is UTF-8 when it is valid
// UTF-8, else text in the configured code page when every byte is part of a character there.
// Nothing else is read: a replaced character would go into the workbook unseen.
std::optional<QString> decodeList(const QByteArray &bytes, const QString &name, QTextStream &err)
{
    // encodingForData answers only when the bytes start with a byte-order mark; a mark followed by
    // bytes that do not decode in that encoding is refused rather than passed on with replacement
    // characters.
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
        err << name
            << ": the text is damaged (its byte-order mark names an encoding it does not follow); nothing written\n";
        return std::nullopt;
    }
    // Without a mark, strict UTF-8 is tried first, so a plain ASCII list is always taken here and
    // never reaches the code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    const CodePage codePage = CodePage::system();
    // When the configured code page is UTF-8 itself, decoding again would only repeat the failure,
    // so the code goes straight to the error.
    if (!codePage.isUtf8()) {
        const QString local = codePage.decode(bytes);
        // A replacement character in the decoded text means some byte has no character in the code
        // page, so the whole list is refused.
        if (!local.contains(QChar::ReplacementCharacter)) {
            err << "note: " << name << " is not UTF-8; read in code page " << codePage.number() << '\n';
            return local;
        }
    }
    err << name << ": the text is neither UTF-8 nor code page " << codePage.number()
        << " (the CodePage setting); nothing written\n";
    return std::nullopt;
}

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    const QStringList files = args.positional();
    int textColumn = 0;
    // Every --text-column value is checked, and the last valid one is used; "0", "-1" or "x"
    // prints the usage with status 2.
    for (const QString &value : args.values(QStringLiteral("text-column"))) {
        bool ok = false;
        textColumn = value.toInt(&ok);
        if (!ok || textColumn < 1) {
            err << args.usage() << "--text-column takes a column number from 1\n";
            return 2;
        }
    }
    // Exactly two positional files are needed, the list and the workbook; the option check comes
    // before this one.
    if (files.size() != 2) {
        err << args.usage();
        return 2;
    }
    QFile in(files[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        err << files[0] << ": " << in.errorString() << '\n';
        return 1;
    }
    const std::optional<QString> decoded = decodeList(in.readAll(), files[0], err);
    if (!decoded)
        return 1;
    QString text = *decoded;
    // Only CRLF pairs become LF; a lone carriage return stays inside its cell.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break leaves an empty last item, which is dropped, so "a\nb\n" gives two rows
    // and an empty file gives none; blank lines in the middle remain rows with one empty cell.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    SheetTable table;
    SheetCellFormat textCell;
    textCell.textCell = true;
    // The text format is added once and its index shared by every cell of the chosen column; the
    // other cells get format 0.
    const quint32 textFormat = table.addFormat(textCell);
    table.rows.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        std::vector<SheetCell> row;
        row.reserve(size_t(cells.size()));
        // The column number counts from 1, so textColumn 2 marks index 1; when no option is given,
        // textColumn stays 0 and c + 1 never equals it.
        for (qsizetype c = 0; c < cells.size(); ++c)
            row.push_back({cells[c], c + 1 == textColumn ? textFormat : 0});
        table.rows.push_back(std::move(row));
    }
    // A name without an extension gets the default one, and the changed name is the one written
    // and reported.
    const QString target = SheetFileWriter::withDefaultExtension(files[1]);
    QString error;
    QString notice;
    if (!SheetFileWriter::write(target, table, &error, SheetFileWriter::DefaultSheetName, &notice)) {
        err << error << '\n';
        return 1;
    }
    // A notice from the writer goes to standard error, but the write still counts as done and the
    // status stays 0.
    if (!notice.isEmpty())
        err << notice << '\n';
    // The count reported is the number of lines read; each line becomes one row, however many
    // cells it has.
    out << "wrote " << lines.size() << " rows to " << target << '\n';
    return 0;
}

const BatchCommand::Registration registration({
    .name = QStringLiteral("write-sheet"),
    .synopsis = QStringLiteral("write-sheet IN.tsv OUT [--text-column N]"),
    .summary = QStringLiteral("write a tab-separated list into a workbook as the windows export it"),
    .options = {{QStringLiteral("text-column"),
                 QStringLiteral("the cells of column N (1 is the first) are text, never numbers"),
                 QStringLiteral("N")}},
    .arguments = {{QStringLiteral("IN.tsv"),
                   QStringLiteral("the rows, tab-separated: text with a byte-order mark, UTF-8, or text in the\n"
                                  "configured code page")},
                  {QStringLiteral("OUT"),
                   QStringLiteral("the workbook, .xlsx by its name, else .xls (added to a name without one); in\n"
                                  "a workbook that exists the rows go above those of its sheet \"ResultSheet\"")}},
    .run = run,
});

} // namespace
