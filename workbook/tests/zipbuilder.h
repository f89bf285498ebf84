/*
 * Builds test .xlsx archives in memory: makeZip turns name and byte pairs into zip bytes through a
 * libzip buffer source, and workbookParts supplies the package parts of a one-sheet workbook
 * around caller-given sheet XML and optional shared strings. The two are used together, as
 * makeZip(workbookParts(...)).
 */
#pragma once

// Writes a zip package in memory with libzip, for .xlsx tests that need parts no writer makes.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <zip.h>

inline QByteArray makeZip(const QList<QPair<QString, QByteArray>> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The extra reference keeps the buffer source alive after zip_close drops the archive's hold
    // on it, so the finished bytes can still be read below.
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto &part : parts) {
        // libzip reads the data when the archive closes; `parts` holds it until then.
        zip_source_t *s = zip_source_buffer(archive, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry instead of failing the
        // add.
        zip_file_add(archive, part.first.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    // Closing writes the whole archive, compressing each added part, into the buffer source.
    zip_close(archive);
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        char chunk[65536];
        zip_int64_t n;
        // Reading stops when zip_source_read returns zero at the end or a negative value on error.
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            out.append(chunk, qsizetype(n));
        zip_source_close(buffer);
    }
    // Releases the reference taken by zip_source_keep, which frees the buffer.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// The parts of a small workbook: one sheet, shared strings, styles with a date format (XF 1).
inline QList<QPair<QString, QByteArray>> workbookParts(const QByteArray &sheetData,
                                                       const QByteArray &sharedStrings = {})
{
    // The SpreadsheetML namespace attribute that every root element below carries.
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The styles relationship uses the absolute target "/xl/styles.xml" while the sheet and shared
    // strings are relative to xl/. The cellXfs give XF 0 number format 0 and XF 1 built-in format
    // 14. An empty sharedStrings argument yields a single string, ISBN, at index 0.
    return {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook " + main + " xmlns:r=\"" + rel +
             "\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" +
             rel +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"" +
             rel + "/styles\" Target=\"/xl/styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
         "<styleSheet " + main +
             "><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml",
         sharedStrings.isEmpty() ? "<sst " + main + "><si><t>ISBN</t></si></sst>" : sharedStrings},
        {"xl/worksheets/sheet1.xml", "<worksheet " + main + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
}
