#include "sheetexport.h"

#include "errorreport.h"
#include "messages.h"
#include "sheetfilewriter.h"
#include "worklistgrid.h"

#include <QFileInfo>
#include <QFont>
#include <stdexcept>

namespace {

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

SheetTable SheetExport::tableFromGrid(const WorkListGrid &grid, const Settings &s)
{
    SheetTable table;
    const WorkListModel *model = grid.model();
    const int first = std::max(0, s.firstColumn);
    const int last = s.lastColumn < 0 ? grid.columnCount() - 1 : std::min(s.lastColumn, grid.columnCount() - 1);
    for (int c = first; c <= last; ++c)
        table.columnWidths << grid.columnWidth(c);
    table.rows.resize(size_t(grid.rowCount()));
    for (int r = 0; r < grid.rowCount(); ++r) {
        auto &row = table.rows[size_t(r)];
        row.reserve(size_t(std::max(0, last - first + 1)));
        for (int c = first; c <= last; ++c) {
            const QString text = grid.cell(r, c);
            const int sheetColumn = c - first + 1;
            SheetCellFormat f;
            f.textCell = s.exportColumnFormat && s.exportColumnFormat(c, r, sheetColumn, r + 1, text);
            if (r > 0) {
                const QModelIndex at = model->index(r - 1, c);
                const QVariant bg = model->data(at, Qt::BackgroundRole);
                const QVariant fg = model->data(at, Qt::ForegroundRole);
                const QVariant font = model->data(at, Qt::FontRole);
                if (bg.isValid())
                    f.background = bg.value<QColor>();
                if (fg.isValid())
                    f.foreground = fg.value<QColor>();
                if (font.isValid()) {
                    f.bold = font.value<QFont>().bold();
                    f.italic = font.value<QFont>().italic();
                }
                f.align = alignOf(model->data(at, Qt::TextAlignmentRole));
            }
            row.push_back({text, table.addFormat(f)});
        }
    }
    return table;
}

QString SheetExport::withDefaultExtension(const QString &fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xls") : fileName;
}

bool SheetExport::exportGridTo(const QString &fileName, const WorkListGrid &grid, const Settings &settings)
{
    const QString path = withDefaultExtension(fileName);
    const bool written = runReported([&] {
        QString error;
        if (!SheetFileWriter::write(path, tableFromGrid(grid, settings), &error))
            throw std::runtime_error(error.toStdString());
    });
    if (written)
        showMessage(QStringLiteral("엑셀다운로드 완료"));
    return written;
}

bool SheetExport::exportGrid(const WorkListGrid &grid, const Settings &settings, QWidget *parent)
{
    const QString name = askSaveFileName(QString(), QStringLiteral("Excel|*.xlsx,*.xls"), parent);
    if (name.isEmpty())
        return false;
    return exportGridTo(name, grid, settings);
}
