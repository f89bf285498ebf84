/*
 * Writes one or more tables as a workbook file. The format comes from the path name for a new file
 * and from the file's own bytes for an existing one. writeSheets does the work: it cuts over-long
 * texts on copies and checks the Excel 97-2003 limits. It then builds the whole file in memory,
 * merging every further sheet through the BIFF or XLSX updater, and hands it to DurableSave once.
 */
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

// Every .xlsx package starts with a zip local file header.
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
    // Case is ignored: "LIST.XLSX" is Open XML, while ".xlsm" goes to Excel 97-2003.
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

QString SheetFileWriter::withDefaultExtension(const QString &fileName)
{
    // The suffix follows the last dot, so "my.list" keeps its name.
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
            // A cut between surrogate halves keeps one unit fewer, 32,766.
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

bool SheetFileWriter::write(const QString &path, const SheetTable &table, QString *error, const QString &sheetName,
                            QString *notice)
{
    return writeSheets(path, {{sheetName, &table}}, error, notice, Existing::KeepBelow);
}

bool SheetFileWriter::write(const QString &path, const QList<Sheet> &sheets, QString *error, QString *notice,
                            Existing existing)
{
    QList<NamedTable> named;
    for (const Sheet &sheet : sheets)
        named.append({sheet.name, &sheet.table});
    return writeSheets(path, named, error, notice, existing);
}

bool SheetFileWriter::writeSheets(const QString &path, const QList<NamedTable> &given, QString *error,
                                  QString *notice, Existing existing)
{
    if (notice)
        notice->clear();
    // Excel refuses a workbook with a longer cell text, and some readers cut it anyway: the texts
    // are cut here, on a copy, in the rare table that needs it.
    std::vector<std::optional<SheetTable>> cuts(size_t(given.size()));
    // `cuts` is sized before any copy goes in, so pointers stored into `sheets` never move; the
    // caller's tables stay untouched.
    QList<NamedTable> sheets = given;
    qsizetype cutCells = 0;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        if (!hasLongText(*sheets[i].second))
            continue;
        auto &cut = cuts[size_t(i)];
        cut = *sheets[i].second;
        cutCells += cutLongTexts(&*cut);
        sheets[i].second = &*cut;
    }
    if (cutCells > 0 && notice)
        *notice = cutNotice(cutCells);
    for (const NamedTable &sheet : sheets) {
        const SheetTable &table = *sheet.second;
        // The limits go by the path name, not by an existing file's format.
        if (table.rows.size() > size_t(BiffWriter::MaxRows) && !wantsXlsx(path)) {
            *error = SheetErrors::tooManyRowsForXls(qsizetype(table.rows.size()));
            return false;
        }
        if (table.columnCount() > BiffWriter::MaxColumns && !wantsXlsx(path)) {
            *error = SheetErrors::tooManyColumnsForXls();
            return false;
        }
    }
    // An empty list writes nothing and succeeds.
    if (sheets.isEmpty())
        return true;
    // Every sheet goes into the bytes in memory first: the file is replaced once, with all of them.
    QByteArray bytes;
    qsizetype next = 0; // the first sheet not yet in `bytes`
    // `next` stays 0 here, so every sheet is merged into the existing file.
    if (QFileInfo::exists(path)) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = SheetErrors::cannotReadFile(path, in.errorString());
            return false;
        }
        QString reason;
        if (!SheetReader::readWhole(in, &bytes, &reason)) {
            *error = SheetErrors::cannotReadFile(path, reason);
            return false;
        }
        if (!Cfb::hasSignature(bytes.constData(), bytes.size()) && !isZip(bytes)) {
            *error = SheetErrors::existingNotWorkbook(path);
            return false;
        }
    } else if (wantsXlsx(path)) {
        // A new file starts from the first sheet alone.
        if (!XlsxPackageFile::write(XlsxWriter::workbookParts(*sheets[0].second, sheets[0].first), &bytes, error))
            return false;
        next = 1;
    } else {
        bytes = BiffWriter::workbookFile(*sheets[0].second, sheets[0].first);
        next = 1;
    }
    if (next < sheets.size()) {
        // The bytes choose the updater: a compound file is rebuilt once per sheet, while a zip is
        // unpacked once, updated for all sheets and packed again.
        if (Cfb::hasSignature(bytes.constData(), bytes.size())) {
            for (; next < sheets.size(); ++next) {
                QByteArray updated;
                if (!BiffWorkbookUpdate::update(bytes, *sheets[next].second, sheets[next].first, &updated, error,
                                                existing == Existing::Replace))
                    return false;
                bytes = updated;
            }
        } else {
            XlsxParts parts;
            if (!XlsxPackageFile::read(bytes, &parts, error))
                return false;
            for (; next < sheets.size(); ++next)
                if (!XlsxWorkbookUpdate::update(parts, *sheets[next].second, sheets[next].first, error,
                                                existing == Existing::Replace))
                    return false;
            bytes.clear();
            if (!XlsxPackageFile::write(parts, &bytes, error))
                return false;
        }
    }
    QString reason;
    // The file on disk is touched only here, after every sheet is in `bytes`.
    if (!DurableSave::write(path, bytes, &reason)) {
        *error = SheetErrors::cannotWriteFile(path, reason);
        return false;
    }
    return true;
}
