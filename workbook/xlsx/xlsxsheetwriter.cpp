/*
 * Writes SpreadsheetML for a SheetTable: worksheet XML and the shared strings it refers to.
 * appendRows first asks XlsxStyles for a cell format index for each of the table's formats. It
 * then writes one <row> per table row numbered from 1, putting text into the XlsxStringTable and
 * writing only its index, and writing numbers straight into <v>. worksheetPart wraps those rows in
 * the header, dimension, sheet view and column widths. The string table and styles are passed in,
 * so several sheets can add to them before their own parts are written.
 */
#include "xlsxsheetwriter.h"

namespace {

const char XmlHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char MainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Leading or trailing whitespace needs xml:space="preserve", or a reader may trim it.
bool needsPreserve(const QString &text) { return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace()); }

// Writes the decimal digits of a non-negative n, last digit first into buf, then in reverse. buf
// holds the ten digits an int can have, and 0 still writes "0" because the loop body runs once.
void appendNumber(QByteArray &out, int n)
{
    char buf[16];
    int len = 0;
    do {
        buf[len++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0)
        out.append(buf[--len]);
}

} // namespace

int XlsxStringTable::add(const QString &text)
{
    // Every call counts, repeats included, for the count attribute of the strings part.
    ++m_references;
    if (const auto it = m_index.constFind(text); it != m_index.constEnd())
        return *it;
    // New strings are numbered after the base ones: with base 5 the first new string is 5 and the
    // next 6, and adding the first again returns 5.
    const int index = m_base + int(m_strings.size());
    m_strings << text;
    m_index.insert(text, index);
    return index;
}

QByteArray XlsxStringTable::items() const
{
    QByteArray out;
    out.reserve(m_strings.size() * 32);
    for (const QString &s : m_strings) {
        out += needsPreserve(s) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        XlsxSheetWriter::appendEscaped(out, s);
        out += "</t></si>";
    }
    return out;
}

QByteArray XlsxStringTable::part() const
{
    // count is every reference, uniqueCount only the new strings.
    return QByteArray(XmlHeader) + "<sst xmlns=\"" + MainNs + "\" count=\"" + QByteArray::number(m_references) +
        "\" uniqueCount=\"" + QByteArray::number(m_strings.size()) + "\">" + items() + "</sst>";
}

namespace XlsxSheetWriter {

void appendEscaped(QByteArray &out, const QString &text)
{
    // Escapes the UTF-8 bytes; the bytes of multi-byte characters are all 0x80 or above, so they
    // pass unchanged. Escaping '"' lets the result go inside double-quoted attributes.
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto c = uchar(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters other than tab and line breaks are not allowed in XML 1.0.
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += ch;
        }
    }
}

QByteArray columnName(int column)
{
    QByteArray name;
    // Bijective base 26: column 0 gives c = 1 and "A", and 25 gives "Z". Column 26 gives c = 27,
    // last letter 'A', then c = 1 and another 'A': "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(char('A' + (c - 1) % 26));
    return name;
}

// Rounded to two decimals: 75 px gives (75 - 5) / 7 = 10 characters.
double widthChars(int px) { return qRound((px - 5) / 7.0 * 100) / 100.0; }

QByteArray cols(const QList<int> &widthsPx)
{
    QByteArray out;
    for (int c = 0; c < widthsPx.size(); ++c) {
        // Columns without a positive width keep the default width; with none, no <cols> element is
        // written at all.
        if (widthsPx[c] <= 0)
            continue;
        out += "<col min=\"" + QByteArray::number(c + 1) + "\" max=\"" + QByteArray::number(c + 1) + "\" width=\"" +
            QByteArray::number(widthChars(widthsPx[c]), 'g', 6) + "\" customWidth=\"1\"/>";
    }
    return out.isEmpty() ? out : "<cols>" + out + "</cols>";
}

void appendRows(QByteArray &out, const SheetTable &table, XlsxStyles &styles, XlsxStringTable &strings)
{
    // Each table format is mapped to a style index once, up front, so cells only look it up.
    std::vector<int> xfOf;
    for (const SheetCellFormat &f : table.formats())
        xfOf.push_back(styles.xfFor(f));
    std::vector<QByteArray> names;
    for (int c = 0; c < table.columnCount(); ++c)
        names.push_back(columnName(c));
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto &cells = table.rows[r];
        const int rowNumber = int(r) + 1;
        // Each table row gets a <row>, even one with no written cells.
        out += "<row r=\"";
        appendNumber(out, rowNumber);
        out += "\">";
        for (size_t c = 0; c < cells.size(); ++c) {
            const SheetCell &cell = cells[c];
            // A format index outside the list falls back to format 0's style.
            const int xf = xfOf[cell.format < xfOf.size() ? cell.format : 0];
            // A cell with neither text nor format is left out; an empty cell with a format is
            // written as an empty styled <c/>.
            if (cell.text.isEmpty() && cell.format == 0)
                continue;
            out += "<c r=\"";
            out += names[c];
            appendNumber(out, rowNumber);
            out += "\" s=\"";
            appendNumber(out, xf);
            if (cell.text.isEmpty()) {
                out += "\"/>";
            } else if (table.numberValue(cell)) {
                out += "\"><v>";
                out += SheetTable::numberText(cell).toLatin1(); // a plain number: its text is its canonical form
                out += "</v></c>";
            } else {
                out += "\" t=\"s\"><v>";
                appendNumber(out, strings.add(cell.text));
                out += "</v></c>";
            }
        }
        out += "</row>";
    }
}

QByteArray worksheetPart(const SheetTable &table, XlsxStyles &styles, XlsxStringTable &strings, bool selected)
{
    QByteArray out;
    out.reserve(qsizetype(table.rows.size()) * 400 + 1024);
    out += XmlHeader;
    out += "<worksheet xmlns=\"";
    out += MainNs;
    out += "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    const int columns = table.columnCount();
    // The dimension is written only when there are rows and columns: 3 columns and 10 rows give
    // "A1:C10".
    if (!table.rows.empty() && columns > 0)
        out += "<dimension ref=\"A1:" + columnName(columns - 1) + QByteArray::number(qsizetype(table.rows.size())) +
            "\"/>";
    // The schema fixes the order of worksheet children, so sheetViews, sheetFormatPr, cols and
    // sheetData follow the dimension in this order.
    out += selected ? "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                    : "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    out += "<sheetFormatPr defaultRowHeight=\"12.75\"/>";
    out += cols(table.columnWidths);
    out += "<sheetData>";
    appendRows(out, table, styles, strings);
    out += "</sheetData></worksheet>";
    return out;
}

} // namespace XlsxSheetWriter
