/*
 * Turns a work grid into a SheetTable and writes it to a workbook file. tableFromGrid reads each
 * grid column's pixel width and hands off to tableFromModel, which walks every grid row over the
 * chosen column range and stores each cell's text with a format built from the model's styles.
 * exportGrid asks for the file name, then exportGridTo builds the table, writes it inside
 * runInBackground, and tells the outcome through the Tell callback or, without one, through
 * runReported and message boxes.
 */
#include "sheetexport.h"

#include "backgroundwork.h"
#include "shell/ui/errorreport.h"
#include "shell/ui/messages.h"
#include "workbook/sheetfilewriter.h"
#include "worklistgrid.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Horizontal centre wins over right: AlignRight|AlignHCenter gives Center. An invalid QVariant
// converts to 0, and anything without either flag, left included, gives General.
SheetCellFormat::Align alignOf(const QVariant &v)
{
    const auto a = Qt::Alignment(v.toInt());
    if (a & Qt::AlignHCenter)
        return SheetCellFormat::Align::Center;
    if (a & Qt::AlignRight)
        return SheetCellFormat::Align::Right;
    return SheetCellFormat::Align::General;
}

} // namespace

SheetTable SheetExport::tableFromGrid(const WorkListGrid &grid, const Settings &settings)
{
    QList<int> widths;
    for (int c = 0; c < grid.columnCount(); ++c)
        widths << grid.columnWidth(c);
    return tableFromModel(*grid.model(), widths, settings);
}

SheetTable SheetExport::tableFromModel(const WorkListModel &model, const QList<int> &widths, const Settings &s)
{
    SheetTable table;
    const int columns = model.columnCountGrid();
    const int first = std::max(0, s.firstColumn);
    // A negative lastColumn means the grid's last column; a larger one is clamped to it. With 8
    // columns, firstColumn 1 and lastColumn -1, grid columns 1..7 become seven sheet columns.
    const int last = s.lastColumn < 0 ? columns - 1 : std::min(s.lastColumn, columns - 1);
    for (int c = first; c <= last; ++c)
        table.columnWidths << widths.value(c);
    const int rows = model.rowCountGrid();
    table.rows.resize(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        auto &row = table.rows[size_t(r)];
        // The max(0, …) keeps reserve from getting a negative count when first lies past last.
        row.reserve(size_t(std::max(0, last - first + 1)));
        for (int c = first; c <= last; ++c) {
            const QString text = model.cell(r, c);
            // Sheet columns and rows count from 1: with firstColumn 1, grid column 1 is sheet
            // column 1, and grid row r is sheet row r + 1.
            const int sheetColumn = c - first + 1;
            SheetCellFormat f;
            // With no exportColumnFormat set, no cell is written as text.
            f.textCell = s.exportColumnFormat && s.exportColumnFormat(c, r, sheetColumn, r + 1, text);
            // Row 0 is the header row: it gets only the text-cell choice, and no colours, fonts,
            // thousands format or alignment.
            if (r > 0) {
                f.thousands = s.thousandsColumns.contains(c);
                // Straight from the model's styles: no QFont, so this also runs without a GUI.
                const CellStyle style = model.cellStyle(r, c);
                f.background = model.effectiveBackground(r, c);
                f.foreground = style.foreground;
                f.bold = style.bold;
                f.italic = style.italic;
                // The alignment comes from model index row r - 1, one behind grid row r, because
                // grid row 0 is the header.
                f.align = alignOf(model.data(model.index(r - 1, c), Qt::TextAlignmentRole));
            }
            // Each cell keeps its text together with what addFormat returns for its format.
            row.push_back({text, table.addFormat(f)});
        }
    }
    return table;
}

QString SheetExport::doneText(const QString &notice)
{
    const QString done = QStringLiteral("엑셀다운로드 완료");
    // The notice follows " - " only when there is one, so a save that cut nothing tells just the
    // completion text.
    return notice.isEmpty() ? done : done + QStringLiteral(" - ") + notice;
}

bool SheetExport::exportGridTo(const QString &fileName, const WorkListGrid &grid, const Settings &settings,
                               const Tell &tell)
{
    // A name without an extension gets one here, so "list" is written as "list.xls".
    const QString path = SheetFileWriter::withDefaultExtension(fileName);
    QString notice;
    // `work` captures by reference, so SheetFileWriter::write fills the outer `notice`, which both
    // reporting paths read afterwards.
    const auto work = [&] {
        const SheetTable table = tableFromGrid(grid, settings);
        QString error;
        bool ok = false;
        // A large list takes seconds to write: the window keeps painting, with the busy panel up.
        runInBackground(grid.busyPanel(), QStringLiteral("엑셀 파일로 저장중입니다....."), [&] {
            ok = SheetFileWriter::write(path, table, &error, SheetFileWriter::DefaultSheetName, &notice);
        });
        // The writer's error text travels as the exception message, so the Tell path and
        // runReported both see the same reason.
        if (!ok)
            throw std::runtime_error(error.toStdString());
    };
    if (tell) {
        try {
            work();
        } catch (const std::exception &e) {
            const QString text = QString::fromUtf8(e.what());
            // An exception with an empty message still gets a fixed text, so the failure is never
            // told as an empty line.
            tell(text.isEmpty() ? QStringLiteral("알 수 없는 오류가 발생했습니다.") : text, true);
            return false;
        }
        tell(doneText(notice), false);
        return true;
    }
    // Without a Tell, the outcome goes through runReported. A notice about cut texts, if any,
    // comes as its own message before the completion.
    const bool written = runReported(work);
    if (written && !notice.isEmpty())
        showMessage(notice); // texts cut to a cell's limit, told once for the whole save
    if (written)
        showMessage(QStringLiteral("엑셀다운로드 완료"));
    return written;
}

bool SheetExport::exportGrid(const WorkListGrid &grid, const Settings &settings, QWidget *parent, const Tell &tell)
{
    // An existing workbook is extended (the rows go above its "ResultSheet" rows), not replaced,
    // so the dialog asks no "replace?" question.
    const QString name = askSaveFileName(QString(), QStringLiteral("Excel|*.xlsx,*.xls"), parent, SaveMode::Extend);
    // An empty name means the dialog was cancelled: the call returns false and shows nothing.
    if (name.isEmpty())
        return false;
    // The window repaints where the dialog was before the rows are gathered.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return exportGridTo(name, grid, settings, tell);
}
