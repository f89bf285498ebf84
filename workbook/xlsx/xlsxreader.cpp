/*
 * Opens an .xlsx package and drives the read of its first worksheet. read() opens the package and
 * refuses encrypted ones. findParts then finds the workbook part and, from it, the worksheet,
 * shared strings and styles parts; readSharedStrings and readStyles fill the Workbook; XlsxSheet
 * then streams the rows. Each step reports trouble through fail(), which stores the message in
 * m_error and returns false, so steps chain with || and "return fail(...)". The order matters
 * because the sheet parser reads the shared strings, xfShape and date1904 from the finished
 * Workbook.
 */
#include "xlsxreader.h"

#include "workbook/celltext.h"
#include "workbook/sheeterrors.h"
#include "xlsxpackagereader.h"
#include "xlsxsheet.h"
#include "workbook/xlsx/xmltext.h"

#include <QBuffer>
#include <QHash>

namespace {

using L = QLatin1StringView;

// Only "1" and "true" in any letter case count; "0", "false", any other text and a missing
// attribute (empty) are false.
bool isTrue(const QString &v)
{
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The message names the part, the reader's character offset where parsing stopped and the reader's
// own error text.
QString xmlFault(const QString &part, const XlsxXml &xml)
{
    return SheetErrors::damaged(
        QStringLiteral("%1, 위치 %2: %3").arg(part).arg(xml.characterOffset()).arg(xml.errorString()));
}

// The workbook part named by [Content_Types].xml, for packages whose relationships are broken.
QString workbookFromContentTypes(XlsxPackageReader &package)
{
    // A missing or unreadable content types part gives an empty name, and findParts falls back to
    // its default path.
    QByteArray data;
    if (!package.read(QStringLiteral("[Content_Types].xml"), &data))
        return {};
    XlsxXml xml(data);
    while (!xml.atEnd()) {
        xml.next();
        // The first matching Override wins. PartName is absolute ("/xl/workbook.xml"), so mid(1)
        // drops the slash to give a package part name.
        if (xml.isStart(L("Override")) && xml.attribute(L("ContentType")).contains(QLatin1String(".main+xml")))
            return xml.attribute(L("PartName")).mid(1);
    }
    return {};
}

} // namespace

bool XlsxReader::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool XlsxReader::read(const QByteArray &file, int maxColumns, const SheetReader::SizeHandler &onSize,
                      const SheetReader::RowHandler &onRow)
{
    XlsxPackageReader package;
    // 0 means unset and leaves the package's DefaultPartSizeLimit in place.
    if (m_partSizeLimit > 0)
        package.setPartSizeLimit(m_partSizeLimit);
    if (!package.open(file))
        return fail(package.errorString());
    // A package holding an EncryptedPackage part is reported as password protected instead of
    // being searched for a workbook.
    if (package.has(QStringLiteral("EncryptedPackage")))
        return fail(SheetErrors::passwordProtected());
    Workbook book;
    // Each helper sets m_error itself, so a false result returns as is. The || stops at the first
    // failure, so styles are not read after a shared strings error.
    if (!findParts(package, &book) || !readSharedStrings(package, &book) || !readStyles(package, &book))
        return false;
    QByteArray sheet;
    if (!package.read(book.sheetPart, &sheet))
        return fail(package.errorString());
    XlsxSheet parser(book, maxColumns);
    // m_xmlReaderOnly forces the QXmlStreamReader path; otherwise XlsxSheet tries its scanner
    // first.
    const bool read =
        m_xmlReaderOnly ? parser.readWithXmlReader(sheet, onSize, onRow) : parser.read(sheet, onSize, onRow);
    if (!read)
        return fail(SheetErrors::damaged(QStringLiteral("%1: %2").arg(book.sheetPart, parser.errorString())));
    return true;
}

bool XlsxReader::findParts(XlsxPackageReader &package, Workbook *book)
{
    QString workbookPart;
    // The loop does not break, so the last officeDocument relationship whose target exists wins.
    for (const XlsxPackageReader::Relationship &r : package.relationships(QString()))
        if (XlsxPackageReader::isType(r, L("/officeDocument")) && package.has(r.target))
            workbookPart = r.target;
    // Fallback chain: package relationships, then [Content_Types].xml, then xl/workbook.xml. A
    // content-types name that is not in the package is also replaced by the default.
    if (workbookPart.isEmpty())
        workbookPart = workbookFromContentTypes(package);
    if (workbookPart.isEmpty() || !package.has(workbookPart))
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!package.has(workbookPart))
        return fail(SheetErrors::notWorkbook());

    QByteArray data;
    if (!package.read(workbookPart, &data))
        return fail(package.errorString());
    QStringList sheetIds;
    XlsxXml xml(data);
    while (!xml.atEnd()) {
        xml.next();
        if (!xml.isStartElement() || !xml.isMainNamespace())
            continue; // extensions reuse the names (x15:workbookPr)
        // attribute() ignores prefixes, so each sheet's r:id comes back as "id". sheetIds keeps
        // the document order of the <sheet> elements.
        if (xml.isStart(L("workbookPr")))
            book->date1904 = isTrue(xml.attribute(L("date1904")));
        else if (xml.isStart(L("sheet")))
            sheetIds.append(xml.attribute(L("id")));
    }
    // The loop also ends on an error, including the DTD refusal in XlsxXml::next.
    if (xml.hasError())
        return fail(xmlFault(workbookPart, xml));

    const QList<XlsxPackageReader::Relationship> rels = package.relationships(workbookPart);
    // Takes the first sheet in document order whose id maps to an existing worksheet relationship.
    // With sheets A, of another type, and B, a worksheet, B is read.
    for (const QString &id : std::as_const(sheetIds)) {
        for (const XlsxPackageReader::Relationship &r : rels) {
            if (r.id == id && XlsxPackageReader::isType(r, L("/worksheet")) && package.has(r.target)) {
                book->sheetPart = r.target;
                break;
            }
        }
        if (!book->sheetPart.isEmpty())
            break;
    }
    // Later matches overwrite earlier ones. Neither part is required; an empty name is treated as
    // absent later.
    for (const XlsxPackageReader::Relationship &r : rels) {
        if (XlsxPackageReader::isType(r, L("/sharedStrings")))
            book->sharedStringsPart = r.target;
        else if (XlsxPackageReader::isType(r, L("/styles")))
            book->stylesPart = r.target;
    }
    // Only when the workbook part has no relationships. The folder keeps its slash:
    // "xl/workbook.xml" gives "xl/", and a part at the root gives "".
    if (rels.isEmpty()) {
        // No usable relationships: the names every writer uses.
        const QString folder = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1);
        if (package.has(folder + QStringLiteral("worksheets/sheet1.xml")))
            book->sheetPart = folder + QStringLiteral("worksheets/sheet1.xml");
        // Set even when absent, because readOptionalPart treats a missing part as empty.
        book->sharedStringsPart = folder + QStringLiteral("sharedStrings.xml");
        book->stylesPart = folder + QStringLiteral("styles.xml");
    }
    if (book->sheetPart.isEmpty())
        return fail(SheetErrors::noWorksheet());
    return true;
}

bool XlsxReader::readOptionalPart(XlsxPackageReader &package, const QString &part, QByteArray *data)
{
    // An empty result tells callers there is nothing to parse, and they return early.
    data->clear();
    if (part.isEmpty() || !package.has(part))
        return true; // a workbook without shared strings or styles
    // fail() returns false, so a read error ends here with the package's message.
    return package.read(part, data) || fail(package.errorString());
}

bool XlsxReader::readSharedStrings(XlsxPackageReader &package, Workbook *book)
{
    const QString &part = book->sharedStringsPart;
    QByteArray data;
    if (!readOptionalPart(package, part, &data))
        return false;
    if (data.isEmpty())
        return true;
    // The part may be large and hold mostly markup: read it in steps, keeping only the texts.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    XlsxXml xml(&buffer);
    QString current;
    int phonetic = 0; // inside <rPh>: reading aids, not text
    while (!xml.atEnd()) {
        switch (xml.next()) {
        case QXmlStreamReader::StartElement:
            // Each <si> starts a new entry. The <t> texts of all its runs are joined, except those
            // inside <rPh>, which are counted as a depth so that nested ones balance.
            if (xml.name() == L("si"))
                current.clear();
            else if (xml.name() == L("rPh"))
                ++phonetic;
            else if (xml.name() == L("t") && phonetic == 0)
                current += XmlText::elementText(xml);
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == L("si")) {
                // Appended only at </si>, so an <si> without <t> still takes its index as an empty
                // string and keeps later indices aligned. It fails when the count reaches MaxCount
                // or the offsets would pass 32 bits.
                if (!book->sharedStrings.append(current))
                    return fail(SheetErrors::tooLarge());
            } else if (xml.name() == L("rPh")) {
                --phonetic;
            }
            break;
        default: break;
        }
    }
    if (xml.hasError())
        return fail(xmlFault(part, xml));
    return true;
}

bool XlsxReader::readStyles(XlsxPackageReader &package, Workbook *book)
{
    const QString &part = book->stylesPart;
    QByteArray data;
    if (!readOptionalPart(package, part, &data))
        return false;
    if (data.isEmpty())
        return true;
    XlsxXml xml(data);
    // codes holds only custom formats by numFmtId. Built-in ids have no entry, and value() gives
    // "" for them.
    QHash<int, QString> codes;
    QList<int> xfFormats;
    // <xf> also appears outside cellXfs (cellStyleXfs); only the ones inside cellXfs are
    // collected, in order.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.next();
        if (xml.isStart(L("numFmt")))
            codes.insert(xml.attribute(L("numFmtId")).toInt(), xml.attribute(L("formatCode")));
        else if (xml.isStart(L("cellXfs")))
            inCellXfs = true;
        else if (xml.isEnd(L("cellXfs")))
            inCellXfs = false;
        else if (inCellXfs && xml.isStart(L("xf")))
            xfFormats.append(xml.attribute(L("numFmtId")).toInt());
    }
    if (xml.hasError())
        return fail(xmlFault(part, xml));
    // xfShape[i] is the shape of style index i; Workbook::shape gives Number for any index out of
    // range.
    book->xfShape.resize(std::size_t(xfFormats.size()));
    for (qsizetype i = 0; i < xfFormats.size(); ++i)
        book->xfShape[std::size_t(i)] = CellText::numberShape(xfFormats[i], codes.value(xfFormats[i]));
    return true;
}
