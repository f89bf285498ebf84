#include "sheetfilewriter.h"

#include "workbook/biff/biffwriter.h"
#include "workbook/biff/biffworkbookupdate.h"
#include "workbook/cfb/cfbformat.h"
#include "shell/core/filesave/durablesave.h"
#include "workbook/sheetreader.h"
#include "workbook/xlsx/xlsxwriter.h"
#include "workbook/xlsx/xlsxworkbookupdate.h"
#include "sheeterrors.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isZip(const QByteArray &bytes) { return bytes.startsWith("PK\x03\x04"); }

} // namespace

bool SheetFileWriter::wantsXlsx(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

QString SheetFileWriter::withDefaultExtension(const QString &fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xls") : fileName;
}

bool SheetFileWriter::write(const QString &path, const SheetTable &table, QString *error, const QString &sheetName)
{
    if (table.rows.size() > size_t(BiffWriter::MaxRows) && !wantsXlsx(path)) {
        *error = SheetErrors::tooManyRowsForXls(qsizetype(table.rows.size()));
        return false;
    }
    if (table.columnCount() > BiffWriter::MaxColumns && !wantsXlsx(path)) {
        *error = SheetErrors::tooManyColumnsForXls();
        return false;
    }
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = SheetErrors::cannotReadFile(path, in.errorString());
            return false;
        }
        QByteArray existing;
        QString reason;
        if (!SheetReader::readWhole(in, &existing, &reason)) {
            *error = SheetErrors::cannotReadFile(path, reason);
            return false;
        }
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
            *error = SheetErrors::existingNotWorkbook(path);
            return false;
        }
    } else if (wantsXlsx(path)) {
        if (!XlsxPackageFile::write(XlsxWriter::workbookParts(table, sheetName), &bytes, error))
            return false;
    } else {
        bytes = BiffWriter::workbookFile(table, sheetName);
    }
    QString reason;
    if (!DurableSave::write(path, bytes, &reason)) {
        *error = SheetErrors::cannotWriteFile(path, reason);
        return false;
    }
    return true;
}
