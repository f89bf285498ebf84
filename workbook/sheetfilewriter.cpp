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
#include <optional>

namespace {

bool isZip(const QByteArray &bytes) { return bytes.startsWith("PK\x03\x04"); }

bool hasLongText(const SheetTable &table)
{
    for (const auto &row : table.rows)
        for (const SheetCell &cell : row)
            if (cell.text.size() > SheetFileWriter::MaxCellText)
                return true;
    return false;
}

} // namespace

bool SheetFileWriter::wantsXlsx(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

QString SheetFileWriter::withDefaultExtension(const QString &fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xls") : fileName;
}

qsizetype SheetFileWriter::cutLongTexts(SheetTable *table)
{
    qsizetype cut = 0;
    for (auto &row : table->rows) {
        for (SheetCell &cell : row) {
            if (cell.text.size() <= MaxCellText)
                continue;
            qsizetype keep = MaxCellText;
            if (cell.text.at(keep - 1).isHighSurrogate() && cell.text.at(keep).isLowSurrogate())
                --keep;
            cell.text.truncate(keep);
            ++cut;
        }
    }
    return cut;
}

QString SheetFileWriter::cutNotice(qsizetype cells)
{
    return QStringLiteral("엑셀의 셀 하나에는 32,767자까지만 저장할 수 있어, 그보다 긴 셀 %1개는 "
                          "32,767자까지만 저장했습니다.")
        .arg(cells);
}

bool SheetFileWriter::write(const QString &path, const SheetTable &given, QString *error, const QString &sheetName,
                            QString *notice)
{
    if (notice)
        notice->clear();
    // Excel refuses a workbook with a longer cell text, and some readers cut it anyway: the texts
    // are cut here, on a copy, in the rare table that needs it.
    std::optional<SheetTable> cut;
    if (hasLongText(given)) {
        cut = given;
        const qsizetype cells = cutLongTexts(&*cut);
        if (notice)
            *notice = cutNotice(cells);
    }
    const SheetTable &table = cut ? *cut : given;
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
