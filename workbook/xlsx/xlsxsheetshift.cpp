/*
 * Moves the row numbers in a worksheet part down by `shift` and places `rowsOnTop` at the start of
 * <sheetData>, in one pass over the bytes. shift() walks the markup. Comments, CDATA, processing
 * instructions and declarations are copied untouched, and so are tags that needsLook rules out.
 * Plain row and cell tags go through the fast shiftRowOrCell; the rest are parsed by rewriteTag,
 * which moves r and range attributes and sets tabSelected. Text between <f> and </f> goes through
 * shiftReferences, and a row past MaxRows, markup cut short or a missing <sheetData> fails with an
 * error message.
 */
#include "xlsxsheetshift.h"

#include "workbook/sheeterrors.h"

#include <QRegularExpression>

namespace XlsxSheetShift {

namespace {

// The last row a worksheet can hold; a row moved past it fails the rewrite with a too-long error,
// or becomes #REF! inside a formula or range.
constexpr int MaxRows = 1048576;

// Bytes taken as part of a tag or attribute name, prefix colon included; any other byte, such as a
// space, '=' or '/', ends the name.
bool nameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
        c == '-' || c == '.';
}

// Drops a namespace prefix up to the first colon, so "x:row" and "row" compare alike; a name
// without a colon comes back whole.
QByteArray localName(const QByteArray &qualified)
{
    const qsizetype colon = qualified.indexOf(':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// "B12" -> "B15": the fast path for the r attribute of the many cells.
bool shiftCellRef(QByteArray &ref, int shift)
{
    // Skips the column letters and '$' signs, and the rest must be the row number: "$B$12" with
    // shift 3 gives i = 3, row 12 and "$B$15". No letters, a tail that is not a number, or a row
    // past MaxRows returns false and leaves ref unchanged.
    qsizetype i = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || ref[i] == '$'))
        ++i;
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    if (!ok || i == 0 || row + shift > MaxRows)
        return false;
    ref = ref.left(i) + QByteArray::number(row + shift);
    return true;
}

// Rewrites the attributes of one start tag; `tag` runs from '<' to '>'.
bool rewriteTag(const QByteArray &name, QByteArray &tag, int shift, bool selected, QString *error)
{
    static const QList<QByteArray> ranges = {"ref", "sqref", "activeCell", "topLeftCell"};
    // Copies the tag byte by byte into out; on '=' the attribute name is read back from what was
    // already copied, skipping spaces before the '='.
    QByteArray out;
    out.reserve(tag.size() + 8);
    qsizetype i = 0;
    while (i < tag.size()) {
        // Attribute: name = "value"
        if (tag[i] == '=') {
            qsizetype nameEnd = out.size();
            while (nameEnd > 0 && out[nameEnd - 1] == ' ')
                --nameEnd;
            qsizetype nameStart = nameEnd;
            while (nameStart > 0 && nameChar(out[nameStart - 1]))
                --nameStart;
            const QByteArray attr = out.mid(nameStart, nameEnd - nameStart);
            out += '=';
            ++i;
            while (i < tag.size() && tag[i] == ' ')
                out += tag[i++];
            // An unquoted value is not rewritten; the loop goes on copying from here.
            if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
                continue;
            const char quote = tag[i];
            // The whole quoted value is taken at once, so an '=' or a quote of the other kind
            // inside it is never read as another attribute.
            const qsizetype valueEnd = tag.indexOf(quote, i + 1);
            if (valueEnd < 0)
                break;
            QByteArray value = tag.mid(i + 1, valueEnd - i - 1);
            // Attributes match by local name, and name is already the element's local name, so
            // prefixed forms are handled alike.
            const QByteArray local = localName(attr);
            if (name == "row" && local == "r") {
                // Example: <row r="5"> with shift 2 becomes r="7".
                const int row = value.toInt() + shift;
                if (row > MaxRows) {
                    *error = SheetErrors::sheetTooLong("1,048,576");
                    return false;
                }
                value = QByteArray::number(row);
            } else if (name == "c" && local == "r") {
                if (!shiftCellRef(value, shift)) {
                    *error = SheetErrors::sheetTooLong("1,048,576");
                    return false;
                }
            } else if (ranges.contains(local)) {
                // Range lists such as sqref="A1:B2 D5" move each reference through
                // shiftReferences; a row past the end becomes #REF! rather than failing.
                value = shiftReferences(QString::fromUtf8(value), shift).toUtf8();
            } else if (name == "sheetView" && local == "tabSelected") {
                // Every sheetView gets tabSelected from `selected`, whatever it held before.
                value = selected ? "1" : "0";
            }
            out += quote + value + quote;
            i = valueEnd + 1;
            continue;
        }
        out += tag[i++];
    }
    tag = out;
    return true;
}

// Whether a tag may need rewriting: <sheetData>, formulas and their end tags, or an attribute
// that names rows.
bool needsLook(QByteArrayView tag)
{
    // A coarse substring filter: a false match only sends the tag down the slower path, which
    // leaves unlisted attributes as they were, but each tag that shift() must change has to
    // contain one of these words; "f>" also catches </f> and "f/" an empty <f/>.
    static const char *const words[] = {
        "r=", "ref=", "sqref=", "activeCell=", "topLeftCell=", "tabSelected=", "sheetData", "f>", "f ", "f/"};
    for (const char *w : words)
        if (tag.contains(QByteArrayView(w)))
            return true;
    return false;
}

// The fast path for the many <row r="5" ...> and <c r="B5" ...> tags whose only row is in r:
// writes the moved tag and returns 1, -1 when it would leave the sheet, 0 for other tags.
int shiftRowOrCell(QByteArrayView tag, int shift, QByteArray *out)
{
    // Reads the element name after '<'; only row and c tags qualify, and any tag with ref= goes to
    // rewriteTag instead.
    qsizetype n = 1;
    while (n < tag.size() && nameChar(tag[n]))
        ++n;
    const QByteArrayView name = tag.sliced(1, n - 1);
    const qsizetype colon = name.indexOf(':');
    const QByteArrayView local = colon < 0 ? name : name.sliced(colon + 1);
    const bool row = local == "row";
    if ((!row && local != "c") || tag.contains("ref="))
        return 0;
    // Only a double-quoted r preceded by a space is taken here; other spellings return 0 and are
    // handled by rewriteTag.
    const qsizetype at = tag.indexOf(" r=\"");
    if (at < 0)
        return 0;
    qsizetype v = at + 4;
    while (v < tag.size() && ((tag[v] >= 'A' && tag[v] <= 'Z') || tag[v] == '$'))
        ++v;
    // A row's r must be digits only and a cell's must start with letters; otherwise 0.
    if (row != (v == at + 4))
        return 0;
    // Example: <c r="B5" s="1"> with shift 2: v stops after "B", number is 5, d stops at the
    // closing quote, and out gets <c r="B, then 7, then " s="1">.
    qint64 number = 0;
    qsizetype d = v;
    while (d < tag.size() && tag[d] >= '0' && tag[d] <= '9')
        number = number * 10 + (tag[d++] - '0');
    if (d == v || d >= tag.size() || tag[d] != '"')
        return 0;
    if (number + shift > MaxRows)
        return -1;
    out->append(tag.sliced(0, v));
    out->append(QByteArray::number(number + shift));
    out->append(tag.sliced(d));
    return 1;
}

} // namespace

QString shiftReferences(const QString &text, int shift)
{
    // Group 1 matches a whole double-quoted literal, copied unchanged so text such as "A1" inside
    // it is not moved. Otherwise a reference is one to three capitals with optional '$' signs,
    // then digits. The lookbehind skips references after '!', letters or digits, so references
    // into a named sheet stay, and the lookahead skips names followed by '(' such as LOG10(.
    static const QRegularExpression ref(
        QStringLiteral("(\"[^\"]*\")|(?<![A-Za-z0-9_.!$])(\\$?[A-Z]{1,3}\\$?)(\\d+)(?![A-Za-z0-9_(])"));
    QString out;
    qsizetype last = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between matches is copied as is.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        if (m.capturedLength(1)) {
            out += m.captured(0);
            continue;
        }
        // Absolute rows move as well, since the rows themselves move: "SUM(B2:$B$9)" with shift 3
        // gives "SUM(B5:$B$12)".
        const int row = m.captured(3).toInt() + shift;
        out += row > MaxRows ? QStringLiteral("#REF!") : m.captured(2) + QString::number(row);
    }
    out += QStringView(text).mid(last);
    return out;
}

bool shift(const QByteArray &xml, const QByteArray &rowsOnTop, int shift, bool selected, QByteArray *out,
           QString *error)
{
    // On failure out keeps what was written so far and error is set.
    out->clear();
    out->reserve(xml.size() + rowsOnTop.size() + xml.size() / 50);
    qsizetype i = 0;
    // inFormula holds between an <f> start tag and its </f>; text read then is shifted as a
    // formula.
    bool inFormula = false;
    bool inserted = false;
    while (i < xml.size()) {
        const qsizetype lt = xml.indexOf('<', i);
        const qsizetype textEnd = lt < 0 ? xml.size() : lt;
        if (textEnd > i) {
            // Text outside formulas, such as <v> values, is copied unchanged.
            if (inFormula)
                *out += shiftReferences(QString::fromUtf8(xml.constData() + i, textEnd - i), shift).toUtf8();
            else
                out->append(xml.constData() + i, textEnd - i);
        }
        if (lt < 0)
            break;
        // Comments, CDATA, processing instructions and declarations pass unchanged.
        for (const auto &[open, close] :
             {std::pair<const char *, const char *>{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}}) {
            if (lt + 1 < xml.size() && (xml[lt + 1] == '!' || xml[lt + 1] == '?') &&
                QByteArrayView(xml).sliced(lt).startsWith(open)) {
                const qsizetype end = xml.indexOf(close, lt);
                // An unterminated section fails with a damaged-sheet error.
                if (end < 0) {
                    *error = SheetErrors::existingDamaged(QStringLiteral("시트가 마크업 중간에서 끝납니다"));
                    return false;
                }
                i = end + qsizetype(qstrlen(close));
                *out += xml.mid(lt, i - lt);
                // goto leaves the inner for loop and resumes the outer loop; a continue here would
                // only continue the for.
                goto next;
            }
        }
        {
            // A tag runs from '<' to the next '>'; with no '>' the sheet ends mid-tag and fails.
            const qsizetype gt = xml.indexOf('>', lt);
            if (gt < 0) {
                *error = SheetErrors::existingDamaged(QStringLiteral("시트가 태그 중간에서 끝납니다"));
                return false;
            }
            i = gt + 1;
            const QByteArrayView view = QByteArrayView(xml).sliced(lt, gt - lt + 1);
            // Most tags (<v>, </c>, cells without a style) need nothing: copy them straight.
            if (!needsLook(view)) {
                out->append(view);
                continue;
            }
            // shiftRowOrCell has already written the tag when it returns 1; -1 means the row would
            // pass MaxRows.
            if (int done = shiftRowOrCell(view, shift, out)) {
                if (done < 0) {
                    *error = SheetErrors::sheetTooLong("1,048,576");
                    return false;
                }
                continue;
            }
            QByteArray tag = view.toByteArray();
            // End tags are copied as is; only </f> matters, ending formula text.
            const bool closing = tag.size() > 1 && tag[1] == '/';
            qsizetype n = closing ? 2 : 1;
            while (n < tag.size() && nameChar(tag[n]))
                ++n;
            const QByteArray qualified = tag.mid(closing ? 2 : 1, n - (closing ? 2 : 1));
            const QByteArray name = localName(qualified);
            const bool empty = tag.endsWith("/>");
            if (closing) {
                if (name == "f")
                    inFormula = false;
                *out += tag;
                continue;
            }
            if (!rewriteTag(name, tag, shift, selected, error))
                return false;
            // An empty <f/> has no text, so it never opens formula state.
            if (name == "f" && !empty)
                inFormula = true;
            // rowsOnTop goes right after the first <sheetData> start tag, before the existing
            // rows, and is copied as given: its own row numbers are not shifted.
            if (name == "sheetData" && !inserted) {
                inserted = true;
                if (empty) {
                    // An empty <sheetData/> is opened and closed around the new rows, keeping its
                    // prefix: "<sheetData/>" becomes "<sheetData>", the rows, then "</sheetData>".
                    tag.chop(2);
                    *out += tag + ">" + rowsOnTop + "</" + qualified + ">";
                } else {
                    *out += tag + rowsOnTop;
                }
                continue;
            }
            *out += tag;
        }
    next:;
    }
    // Without <sheetData> the new rows would have nowhere to go, so the sheet counts as damaged.
    if (!inserted) {
        *error = SheetErrors::existingDamaged(QStringLiteral("시트에 셀 데이터가 없습니다"));
        return false;
    }
    return true;
}

} // namespace XlsxSheetShift
