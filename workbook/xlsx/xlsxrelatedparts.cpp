/*
 * Rewrites the parts beside a worksheet after its rows have moved. targets() resolves one type of
 * relationship in a part's .rels into package paths, and replaceAll() rewrites the regex matches
 * in a part's UTF-8 text. shiftNotes moves comment references and VML row anchors by the shift.
 * dropCalcChain removes the calculation chain part together with its relationship and its
 * content-type override. All edits go through XlsxPackageFile::part and setPart on the in-memory
 * XlsxParts.
 */
#include "xlsxrelatedparts.h"

#include "xlsxsheetshift.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace XlsxRelatedParts {

namespace {

// Relationship targets of a part's .rels whose type ends in `typeSuffix`, as package paths.
QStringList targets(const XlsxParts &parts, const QString &source, const QString &typeSuffix,
                    QStringList *ids = nullptr)
{
    // folder is everything before the last slash. For example, "xl/worksheets/sheet1.xml" gives
    // "xl/worksheets" and rels "xl/worksheets/_rels/sheet1.xml.rels"; a root part gives
    // "_rels/<name>.rels".
    const QString folder = source.section(QLatin1Char('/'), 0, -2);
    const QString rels = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
        source.section(QLatin1Char('/'), -1) + QStringLiteral(".rels");
    QStringList out;
    QXmlStreamReader r(XlsxPackageFile::part(parts, rels));
    // atEnd() is also true after a read error, so malformed XML ends the loop with the targets
    // found so far.
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QStringLiteral("Relationship") ||
            !r.attributes().value(QStringLiteral("Type")).endsWith(typeSuffix))
            continue;
        const QString target = r.attributes().value(QStringLiteral("Target")).toString();
        // Absolute targets start at the package root. Relative ones are resolved against the
        // source folder: "../comments1.xml" from "xl/worksheets" gives "xl/comments1.xml".
        if (target.startsWith(QLatin1Char('/'))) {
            out << target.mid(1);
        } else {
            QStringList path = folder.isEmpty() ? QStringList() : folder.split(QLatin1Char('/'));
            for (const QString &p : target.split(QLatin1Char('/'))) {
                if (p == QStringLiteral(".."))
                    path.removeLast();
                else if (p != QStringLiteral("."))
                    path << p;
            }
            out << path.join(QLatin1Char('/'));
        }
        // ids stays parallel to the returned list, one Id for each target.
        if (ids)
            *ids << r.attributes().value(QStringLiteral("Id")).toString();
    }
    return out;
}

QByteArray replaceAll(const QByteArray &xml, const QRegularExpression &re,
                      const std::function<QString(const QRegularExpressionMatch &)> &f)
{
    // Works on decoded text so that capture offsets count characters. Text between matches is
    // copied unchanged, and the result is encoded back to UTF-8.
    const QString text = QString::fromUtf8(xml);
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += f(m);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

} // namespace

void shiftNotes(XlsxParts &parts, const QString &sheetPath, int shift)
{
    // Group 1 holds the comment start tag up to and including ref=", and group 2 holds the
    // reference. The replacement re-adds the closing quote that the pattern consumed. Prefixed
    // elements match too.
    static const QRegularExpression ref(QStringLiteral("(<(?:\\w+:)?comment\\b[^>]*?\\sref=\")([^\"]*)\""));
    for (const QString &comments : targets(parts, sheetPath, QStringLiteral("/comments"))) {
        const QByteArray xml = XlsxPackageFile::part(parts, comments);
        if (!xml.isEmpty())
            XlsxPackageFile::setPart(parts, comments, replaceAll(xml, ref, [shift](const QRegularExpressionMatch &m) {
                                         return m.captured(1) + XlsxSheetShift::shiftReferences(m.captured(2), shift) +
                                             QLatin1Char('"');
                                     }));
    }
    // VML note shapes carry their cell as <x:Row>n</x:Row> (0-based).
    static const QRegularExpression row(QStringLiteral("(<(\\w+:)?Row>)\\s*(\\d+)\\s*(</(\\w+:)?Row>)"));
    // Groups 1 and 4 keep the original tags with their prefix, and whitespace around the number is
    // dropped. For example, <x:Row> 4 </x:Row> with shift 3 becomes <x:Row>7</x:Row>.
    for (const QString &vml : targets(parts, sheetPath, QStringLiteral("/vmlDrawing"))) {
        const QByteArray xml = XlsxPackageFile::part(parts, vml);
        if (!xml.isEmpty())
            XlsxPackageFile::setPart(parts, vml, replaceAll(xml, row, [shift](const QRegularExpressionMatch &m) {
                                         return m.captured(1) + QString::number(m.captured(3).toInt() + shift) +
                                             m.captured(4);
                                     }));
    }
}

void dropCalcChain(XlsxParts &parts, const QString &workbookPath, QByteArray &workbookRels)
{
    QStringList ids;
    const QStringList chains = targets(parts, workbookPath, QStringLiteral("/calcChain"), &ids);
    // For each chain target, the part is removed by exact path, then its Relationship with the
    // matching Id, then the Override whose PartName is "/" plus the path. escape() keeps the id
    // and path literal inside the patterns.
    for (qsizetype i = 0; i < chains.size(); ++i) {
        parts.removeIf([&](const auto &p) { return p.first == chains[i]; });
        const QRegularExpression rel(
            QStringLiteral("<Relationship\\b[^>]*\\bId=\"%1\"[^>]*/>").arg(QRegularExpression::escape(ids[i])));
        workbookRels = QString::fromUtf8(workbookRels).remove(rel).toUtf8();
        const QRegularExpression type(
            QStringLiteral("<Override\\b[^>]*\\bPartName=\"/%1\"[^>]*/>").arg(QRegularExpression::escape(chains[i])));
        XlsxPackageFile::setPart(parts, QStringLiteral("[Content_Types].xml"),
                                 QString::fromUtf8(XlsxPackageFile::part(parts, QStringLiteral("[Content_Types].xml")))
                                     .remove(type)
                                     .toUtf8());
    }
}

} // namespace XlsxRelatedParts
