#include "sheetfilewriter.h"

#include "workbook/biff/biffwriter.h"
#include "workbook/biff/biffworkbookupdate.h"
#include "workbook/cfb/cfbformat.h"
#include "workbook/xlsx/xlsxwriter.h"
#include "workbook/xlsx/xlsxworkbookupdate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("SheetFileWriter", text); }

bool isZip(const QByteArray &bytes) { return bytes.startsWith("PK\x03\x04"); }

} // namespace

bool SheetFileWriter::wantsXlsx(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

bool SheetFileWriter::write(const QString &path, const SheetTable &table, QString *error, const QString &sheetName)
{
    if (table.rows.size() > size_t(BiffWriter::MaxRows) && !wantsXlsx(path)) {
        *error = tr("An Excel 97-2003 sheet holds at most 65,536 rows; this list has %1.").arg(table.rows.size());
        return false;
    }
    if (table.columnCount() > BiffWriter::MaxColumns && !wantsXlsx(path)) {
        *error = tr("An Excel 97-2003 sheet holds at most 256 columns.");
        return false;
    }
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = tr("%1 cannot be read: %2").arg(path, in.errorString());
            return false;
        }
        const QByteArray existing = in.readAll();
        if (Cfb::hasSignature(existing.constData(), existing.size())) {
            if (!BiffWorkbookUpdate::update(existing, table, sheetName, &bytes, error))
                return false;
        } else if (isZip(existing)) {
            XlsxParts parts;
            if (!XlsxPackageFile::read(existing, &parts, error) ||
                !XlsxWorkbookUpdate::update(parts, table, sheetName, error) ||
                !XlsxPackageFile::write(parts, &bytes, error))
                return false;
        } else {
            *error = tr("%1 exists and is not a workbook; it was left as it was.").arg(path);
            return false;
        }
    } else if (wantsXlsx(path)) {
        if (!XlsxPackageFile::write(XlsxWriter::workbookParts(table, sheetName), &bytes, error))
            return false;
    } else {
        bytes = BiffWriter::workbookFile(table, sheetName);
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        *error = tr("%1 cannot be written: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}
