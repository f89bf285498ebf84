/*
 * Finds the workbook part through the package relationships, reads its sheets and their
 * relationship targets, then merges a table into the package by editing part bytes with string
 * searches, using the XML reader only to read relationships, sheets and child counts. New styles
 * and shared strings are numbered after the existing ones, so the rows generated first already
 * carry indexes that are valid once those entries are appended to their parts. The rows then go
 * above the existing rows of the sheet with the given name, replace that sheet, or form a new
 * sheet.
 */
#include "xlsxworkbookupdate.h"

#include "xlsxrelatedparts.h"
#include "xlsxsheetshift.h"
#include "xlsxsheetwriter.h"
#include "xlsxstyles.h"
#include "workbook/sheeterrors.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Relationship type URIs written into the workbook relationships when a sheet or a shared strings
// part is added.
const char WorksheetType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char SharedStringsType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

// One Relationship element of a .rels part; the target is kept as written, relative or absolute.
struct Rel {
    QString id, type, target;
};

// Resolves a relationship target against the part path `base`, giving package paths without a
// leading slash: base 'xl/workbook.xml' with 'worksheets/sheet1.xml' gives
// 'xl/worksheets/sheet1.xml', with '../docProps/app.xml' gives 'docProps/app.xml', and
// '/xl/styles.xml' gives 'xl/styles.xml'. An empty base, as for the root .rels, drops its single
// empty segment and keeps the target.
QString resolve(const QString &base, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'));
    // Drops the file name so resolution starts from the directory of `base`.
    parts.removeLast();
    for (const QString &p : target.split(QLatin1Char('/'))) {
        if (p == QStringLiteral(".."))
            parts.removeLast();
        else if (p != QStringLiteral("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// Collects every Relationship element in document order, matched on local name; missing attributes
// come back as empty strings.
QList<Rel> readRels(const QByteArray &xml)
{
    QList<Rel> rels;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QStringLiteral("Relationship"))
            rels << Rel{r.attributes().value(QStringLiteral("Id")).toString(),
                        r.attributes().value(QStringLiteral("Type")).toString(),
                        r.attributes().value(QStringLiteral("Target")).toString()};
    }
    return rels;
}

// The prefix ("x:") of the document element, for text we add to a part.
QByteArray rootPrefix(const QByteArray &xml)
{
    static const QRegularExpression root(QStringLiteral("<([A-Za-z_][\\w.-]*:)?[A-Za-z_][\\w.-]*[\\s>]"));
    qsizetype from = 0;
    for (;;) {
        // Looks only at the 4096 bytes from `from`; with no match there the prefix is empty.
        const auto m = root.match(QString::fromUtf8(xml.mid(from, 4096)));
        if (!m.hasMatch())
            return {};
        const QString whole = m.captured(0);
        if (!whole.startsWith(QStringLiteral("<?")) && !whole.startsWith(QStringLiteral("<!")))
            return m.captured(1).toUtf8();
        from += m.capturedEnd(0);
    }
}

// Puts `prefix` on every tag of generated markup: '<font><b/></font>' with 'x:' becomes
// '<x:font><x:b/></x:font>'. End tags are parked on a \x01 byte first so the plain '<' replace
// does not turn them into '<x:/'.
QByteArray withPrefix(const QByteArray &xml, const QByteArray &prefix)
{
    if (prefix.isEmpty())
        return xml;
    QByteArray out = xml;
    out.replace("</", "\x01").replace("<", "<" + prefix).replace("\x01", "</" + prefix);
    return out;
}

// Counts the children of the element named `local` (one of a kind in its part) and inserts `added`
// before its end tag, raising its count attribute. Returns the child count before, or -1 when the
// element is missing.
int appendChildren(QByteArray &xml, const QString &local, const QByteArray &added, int addedCount)
{
    QXmlStreamReader r(xml);
    // depth counts levels from the named element (1 on it), so a start tag seen while depth is 1
    // is a direct child; the first element with that local name is the one used.
    int depth = 0, children = 0;
    bool inside = false, found = false;
    while (!r.atEnd() && !found) {
        r.readNext();
        if (r.isStartElement()) {
            if (inside && depth == 1)
                ++children;
            if (!inside && r.name() == local)
                inside = true;
            if (inside)
                ++depth;
        } else if (r.isEndElement() && inside && --depth == 0) {
            found = true;
        }
    }
    if (!found)
        return -1;
    if (added.isEmpty() && addedCount == 0)
        return children;
    const QByteArray prefix = rootPrefix(xml);
    const QByteArray name = prefix + local.toUtf8();
    qsizetype openAt = -1;
    // Takes the first start tag of the prefixed name followed by whitespace or '>', so a longer
    // name that begins the same way is not taken; a self-closing form such as '<fonts/>' is not
    // accepted and ends in -1.
    for (qsizetype at = xml.indexOf("<" + name); at >= 0; at = xml.indexOf("<" + name, at + 1)) {
        const qsizetype after = at + 1 + name.size();
        const char next = after < xml.size() ? xml[after] : '\0';
        if (next == ' ' || next == '>' || next == '\t' || next == '\r' || next == '\n') {
            openAt = at;
            break;
        }
    }
    const qsizetype closeAt = xml.indexOf("</" + name + ">", openAt);
    if (openAt < 0 || closeAt < 0)
        return -1;
    const qsizetype openEnd = xml.indexOf('>', openAt) + 1;
    // Only an existing count attribute is rewritten, to the old children plus `addedCount`:
    // count="2" with 3 added becomes count="5"; a tag without one gets none.
    static const QRegularExpression count(QStringLiteral("\\bcount=\"\\d+\""));
    QString startTag = QString::fromUtf8(xml.mid(openAt, openEnd - openAt));
    startTag.replace(count, QStringLiteral("count=\"%1\"").arg(children + addedCount));
    // The new children go right before the end tag, after the existing ones, so existing indexes
    // keep their positions.
    xml = xml.left(openAt) + startTag.toUtf8() + xml.mid(openEnd, closeAt - openEnd) + added + xml.mid(closeAt);
    return children;
}

// The <si> items of a shared strings part, counted on the bytes (the part can be large).
int countItems(const QByteArray &xml)
{
    // '<si' with the part's prefix; the following-byte check keeps longer names that start with
    // 'si' out of the count, while '<si/>' counts.
    const QByteArray open = "<" + rootPrefix(xml) + "si";
    int count = 0;
    for (qsizetype at = xml.indexOf(open); at >= 0; at = xml.indexOf(open, at + open.size())) {
        const qsizetype after = at + open.size();
        const char next = after < xml.size() ? xml[after] : '\0';
        if (next == '>' || next == ' ' || next == '/' || next == '\t' || next == '\n' || next == '\r')
            ++count;
    }
    return count;
}

} // namespace

bool XlsxWorkbookUpdate::update(XlsxParts &parts, const SheetTable &table, const QString &sheetName, QString *error,
                                bool replace)
{
    using namespace XlsxPackageFile;
    // The workbook part is the officeDocument relationship of the package root; with several, the
    // last one wins.
    QString workbookPath;
    for (const Rel &rel : readRels(part(parts, QStringLiteral("_rels/.rels"))))
        if (rel.type.endsWith(QStringLiteral("/officeDocument")))
            workbookPath = resolve(QString(), rel.target);
    QByteArray workbook = part(parts, workbookPath);
    if (workbookPath.isEmpty() || workbook.isEmpty()) {
        *error = SheetErrors::existingNotWritable();
        return false;
    }
    // The workbook's own relationships live in _rels beside it: 'xl/workbook.xml' gives
    // 'xl/_rels/workbook.xml.rels'.
    const QString relsPath = resolve(
        workbookPath, QStringLiteral("_rels/") + workbookPath.section(QLatin1Char('/'), -1) + QStringLiteral(".rels"));
    QByteArray relsXml = part(parts, relsPath);
    const QList<Rel> rels = readRels(relsXml);
    // Resolved target of the first workbook relationship whose type ends in `suffix`, or an empty
    // path.
    auto relTarget = [&](const QString &suffix) {
        for (const Rel &rel : rels)
            if (rel.type.endsWith(suffix))
                return resolve(workbookPath, rel.target);
        return QString();
    };

    // Sheets of the workbook, by name and relationship.
    QString targetPart;
    // sheetCount and targetIndex follow the order of sheet elements, so a targetIndex of 0 is the
    // first tab; maxSheetId feeds the id of a new sheet.
    int sheetCount = 0, maxSheetId = 0, targetIndex = -1;
    QXmlStreamReader wr(workbook);
    while (!wr.atEnd()) {
        wr.readNext();
        if (wr.isStartElement() && wr.name() == QStringLiteral("sheet")) {
            ++sheetCount;
            maxSheetId = std::max(maxSheetId, wr.attributes().value(QStringLiteral("sheetId")).toInt());
            const QString id =
                wr.attributes()
                    .value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                           QStringLiteral("id"))
                    .toString();
            // The first sheet whose name matches case-insensitively and whose r:id has a workbook
            // relationship becomes the target; if none qualifies, the target stays empty and a new
            // sheet is added.
            if (targetPart.isEmpty() &&
                wr.attributes().value(QStringLiteral("name")).compare(sheetName, Qt::CaseInsensitive) == 0)
                for (const Rel &rel : rels)
                    if (rel.id == id) {
                        targetPart = resolve(workbookPath, rel.target);
                        targetIndex = sheetCount - 1;
                    }
        }
    }
    // The reader error is checked only after the whole part is read, so a damaged workbook fails
    // here even if a target was found.
    if (wr.hasError()) {
        *error = SheetErrors::existingDamaged(wr.errorString());
        return false;
    }

    // Styles and shared strings gain entries after their own.
    const QString stylesPath = relTarget(QStringLiteral("/styles"));
    QByteArray styles = part(parts, stylesPath);
    QString stringsPath = relTarget(QStringLiteral("/sharedStrings"));
    QByteArray strings = part(parts, stringsPath);
    if (stylesPath.isEmpty() || styles.isEmpty()) {
        *error = SheetErrors::existingDamaged(QStringLiteral("스타일 파트가 없습니다"));
        return false;
    }
    // Works on a copy, so the styles part is not changed; a missing element counts as 0.
    auto countChildren = [](QByteArray xml, const QString &local) {
        return std::max(0, appendChildren(xml, local, {}, 0));
    };
    // Seeded with the existing counts so each font, fill and cell format the rows need is numbered
    // after the existing ones.
    XlsxStyles newStyles(countChildren(styles, QStringLiteral("fonts")), countChildren(styles, QStringLiteral("fills")),
                         countChildren(styles, QStringLiteral("cellXfs")));
    // Existing shared string items, so new string indexes start after them; no part means none.
    const int oldStrings = strings.isEmpty() ? 0 : countItems(strings);
    XlsxStringTable newStrings(oldStrings);
    QByteArray rows;
    // The rows are generated before styles and strings are written, since generating them is what
    // fills newStyles and newStrings.
    XlsxSheetWriter::appendRows(rows, table, newStyles, newStrings);
    const QByteArray stylesPrefix = rootPrefix(styles);
    // New entries take the styles part's prefix so they match the element names around them.
    appendChildren(styles, QStringLiteral("fonts"), withPrefix(newStyles.fonts(), stylesPrefix), newStyles.fontCount());
    appendChildren(styles, QStringLiteral("fills"), withPrefix(newStyles.fills(), stylesPrefix), newStyles.fillCount());
    appendChildren(styles, QStringLiteral("cellXfs"), withPrefix(newStyles.cellXfs(), stylesPrefix),
                   newStyles.xfCount());
    setPart(parts, stylesPath, styles);
    // Without a shared strings part, one is created beside the workbook with a workbook
    // relationship and a content type override; the relationship edit is stored with relsXml at
    // the end.
    if (strings.isEmpty()) {
        stringsPath = resolve(workbookPath, QStringLiteral("sharedStrings.xml"));
        setPart(parts, stringsPath, newStrings.part());
        relsXml.replace("</Relationships>",
                        "<Relationship Id=\"rIdQuendaStrings\" Type=\"" + QByteArray(SharedStringsType) +
                            "\" Target=\"sharedStrings.xml\"/></Relationships>");
        QByteArray types = part(parts, QStringLiteral("[Content_Types].xml"));
        types.replace("</Types>",
                      "<Override PartName=\"/" + stringsPath.toUtf8() +
                          "\" "
                          "ContentType=\"application/"
                          "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>");
        setPart(parts, QStringLiteral("[Content_Types].xml"), types);
    } else {
        // Only the start tag of <sst> changes; the items go before its end tag.
        const QByteArray prefix = rootPrefix(strings);
        const qsizetype open = strings.indexOf("<" + prefix + "sst");
        const qsizetype openEnd = open < 0 ? -1 : strings.indexOf('>', open) + 1;
        const qsizetype close = strings.lastIndexOf("</" + prefix + "sst>");
        if (open < 0 || openEnd <= 0 || close < openEnd) {
            *error = SheetErrors::existingDamaged(QStringLiteral("공유 문자열"));
            return false;
        }
        // The leading whitespace keeps 'uniqueCount' from matching the count pattern.
        static const QRegularExpression countAttr(QStringLiteral("(\\s)count=\"(\\d+)\""));
        static const QRegularExpression uniqueAttr(QStringLiteral("uniqueCount=\"\\d+\""));
        QString startTag = QString::fromUtf8(strings.mid(open, openEnd - open));
        const auto m = countAttr.match(startTag);
        // count, the number of references to strings, grows by the new references; an absent count
        // stays absent.
        if (m.hasMatch())
            startTag.replace(m.capturedStart(), m.capturedLength(),
                             m.captured(1) +
                                 QStringLiteral("count=\"%1\"").arg(m.captured(2).toInt() + newStrings.references()));
        // uniqueCount becomes the old items plus the new distinct strings, for example 40 items
        // and 3 new strings give 43.
        startTag.replace(uniqueAttr,
                         QStringLiteral("uniqueCount=\"%1\"").arg(oldStrings + newStrings.strings().size()));
        // New items go before the last </sst>, after the existing ones, matching the indexes
        // newStrings handed out.
        const QByteArray text = strings.left(open) + startTag.toUtf8() + strings.mid(openEnd, close - openEnd) +
            withPrefix(newStrings.items(), prefix) + strings.mid(close);
        setPart(parts, stringsPath, text);
    }

    // A worksheet part that holds the table alone.
    const auto freshSheet = [&](bool selected) {
        // The part is made from an empty table with the shared styles, so the throwaway string
        // table gains nothing; the rows already generated replace its empty sheetData, and the
        // column widths go before it.
        XlsxStringTable unused;
        QByteArray sheet = XlsxSheetWriter::worksheetPart(SheetTable(), newStyles, unused, selected);
        sheet.replace("<sheetData></sheetData>", "<sheetData>" + rows + "</sheetData>");
        const QByteArray cols = XlsxSheetWriter::cols(table.columnWidths);
        sheet.replace("<sheetData>", cols + "<sheetData>");
        return sheet;
    };
    // The replaced sheet is marked selected only when it is the first tab, in line with activeTab
    // being set to 0 below.
    if (!targetPart.isEmpty() && replace) {
        setPart(parts, targetPart, freshSheet(targetIndex == 0));
        // Its comments, drawings and links belonged to the rows that are gone.
        const QString sheetRels = targetPart.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/_rels/") +
            targetPart.section(QLatin1Char('/'), -1) + QStringLiteral(".rels");
        // Removes the sheet's relationship part, for example 'xl/worksheets/_rels/sheet2.xml.rels'
        // for 'xl/worksheets/sheet2.xml'.
        parts.removeIf([&](const QPair<QString, QByteArray> &p) { return p.first == sheetRels; });
        XlsxRelatedParts::dropCalcChain(parts, workbookPath, relsXml);
    } else if (!targetPart.isEmpty()) {
        // The rows take the sheet part's own prefix, and the existing rows move down by the
        // table's row count. On failure `error` comes from the shift, and the styles and shared
        // strings in `parts` already hold the new entries.
        QByteArray shifted;
        if (!XlsxSheetShift::shift(part(parts, targetPart), withPrefix(rows, rootPrefix(part(parts, targetPart))),
                                   int(table.rows.size()), targetIndex == 0, &shifted, error))
            return false;
        setPart(parts, targetPart, shifted);
        XlsxRelatedParts::shiftNotes(parts, targetPart, int(table.rows.size()));
        XlsxRelatedParts::dropCalcChain(parts, workbookPath, relsXml);
    } else {
        QString sheetPath;
        // Picks the first unused worksheets/sheetN.xml starting at N = sheetCount + 1: with 3
        // sheets and sheet4.xml taken, sheet5.xml.
        for (int n = sheetCount + 1;; ++n) {
            sheetPath = resolve(workbookPath, QStringLiteral("worksheets/sheet%1.xml").arg(n));
            if (part(parts, sheetPath).isEmpty())
                break;
        }
        setPart(parts, sheetPath, freshSheet(false));
        // Both the relationship id suffix and the sheetId use maxSheetId + 1, for example 8 when
        // the highest sheetId is 7.
        const QByteArray relId = "rIdQuenda" + QByteArray::number(maxSheetId + 1);
        // Target relative to the workbook's directory: 'xl/worksheets/sheet4.xml' beside
        // 'xl/workbook.xml' becomes 'worksheets/sheet4.xml'.
        const QString relative = sheetPath.mid(workbookPath.section(QLatin1Char('/'), 0, -2).size() + 1);
        relsXml.replace("</Relationships>",
                        "<Relationship Id=\"" + relId + "\" Type=\"" + QByteArray(WorksheetType) + "\" Target=\"" +
                            relative.toUtf8() + "\"/></Relationships>");
        QByteArray types = part(parts, QStringLiteral("[Content_Types].xml"));
        types.replace(
            "</Types>",
            "<Override PartName=\"/" + sheetPath.toUtf8() +
                "\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
        setPart(parts, QStringLiteral("[Content_Types].xml"), types);
        const QByteArray prefix = rootPrefix(workbook);
        QByteArray name;
        XlsxSheetWriter::appendEscaped(name, sheetName);
        // The new sheet element goes before </sheets>, after the last sheet, with the workbook's
        // prefix and the escaped name.
        const QByteArray closing = "</" + prefix + "sheets>";
        // The r: prefix is declared on the workbook element in every writer we know of; declare it here anyway.
        workbook.replace(
            closing,
            "<" + prefix + "sheet name=\"" + name + "\" sheetId=\"" + QByteArray::number(maxSheetId + 1) +
                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\"" + relId +
                "\"/>" + closing);
    }
    // Every activeTab in the workbook part becomes 0, so the first tab is the active one.
    static const QRegularExpression activeTab(QStringLiteral("activeTab=\"\\d+\""));
    workbook = QString::fromUtf8(workbook).replace(activeTab, QStringLiteral("activeTab=\"0\"")).toUtf8();
    // The workbook and its relationships are stored last, carrying every edit made above,
    // including those from the shared strings and new sheet branches.
    setPart(parts, workbookPath, workbook);
    setPart(parts, relsPath, relsXml);
    return true;
}
