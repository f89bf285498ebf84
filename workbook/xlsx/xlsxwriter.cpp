/*
 * Builds in memory the parts of a fresh one-sheet package: content types, root relationships,
 * workbook, workbook relationships, worksheet, styles and shared strings. The worksheet is written
 * first because writing it is what fills the style and string tables that later become their own
 * parts.
 */
#include "xlsxwriter.h"

#include "xlsxsheetwriter.h"
#include "xlsxstyles.h"

namespace {

// Declaration placed first in each part written literally here.
const char XmlHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Sheet name escaped with the sheet writer's routine before it goes into the name attribute.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    XlsxSheetWriter::appendEscaped(out, text);
    return out;
}

} // namespace

XlsxParts XlsxWriter::workbookParts(const SheetTable &table, const QString &sheetName)
{
    // Both tables start empty and collect what the worksheet uses; stylesPart() and part() are
    // called only after worksheetPart has filled them.
    XlsxStyles styles;
    XlsxStringTable strings;
    const QByteArray sheet = XlsxSheetWriter::worksheetPart(table, styles, strings, true);
    XlsxParts parts;
    // Each Override names one of the parts appended below by its absolute path; other .rels and
    // .xml parts fall back to the Default types.
    parts.append(
        {QStringLiteral("[Content_Types].xml"),
         QByteArray(XmlHeader) +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/xl/sharedStrings.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
             "</Types>"});
    parts.append({QStringLiteral("_rels/.rels"),
                  QByteArray(XmlHeader) +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                      "Target=\"xl/workbook.xml\"/>"
                      "</Relationships>"});
    // activeTab 0 and sheetId 1 point to the single sheet, which the worksheet part marks as
    // selected; r:id refers to rId1 of the workbook relationships.
    parts.append({QStringLiteral("xl/workbook.xml"),
                  QByteArray(XmlHeader) +
                      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                      "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
                      "<sheets><sheet name=\"" +
                      escaped(sheetName) +
                      "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                      "</workbook>"});
    // Relationship ids are local to their part, so reusing rId1 here does not clash with the root
    // .rels.
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"),
                  QByteArray(XmlHeader) +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                      "Target=\"worksheets/sheet1.xml\"/>"
                      "<Relationship Id=\"rId2\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                      "Target=\"styles.xml\"/>"
                      "<Relationship Id=\"rId3\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                      "Target=\"sharedStrings.xml\"/>"
                      "</Relationships>"});
    parts.append({QStringLiteral("xl/worksheets/sheet1.xml"), sheet});
    parts.append({QStringLiteral("xl/styles.xml"), styles.stylesPart()});
    parts.append({QStringLiteral("xl/sharedStrings.xml"), strings.part()});
    return parts;
}
