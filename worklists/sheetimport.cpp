/*
 * Imports a workbook's rows into a WorkListGrid. importFile starts a worker thread that reads the
 * sheet with SheetReader and posts rows back in chunks as queued calls to addChunk on this
 * object's thread, while the caller runs a local event loop that lets in no user input. addChunk
 * places sheet columns into grid columns, lets the RowExtras hook fill the window's own cells,
 * appends the rows, and updates the busy indicator and the count label. panel and progressBar
 * build BusyIndicators over a busy panel or a progress bar. If setColumns was never called,
 * m_sheetColumns stays 0 and addChunk copies no sheet cell.
 */
#include "sheetimport.h"

#include "busypanel.h"
#include "shell/ui/messages.h"
#include "workbook/sheetreader.h"
#include "worklistgrid.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <memory>

namespace {

// A chunk is sent at 1000 rows or once 40 ms have passed since the last send, whichever comes
// first. The timer is only checked when a row arrives.
constexpr int ChunkRows = 1000; // rows handed to the grid at once at most
constexpr int ChunkMilliseconds = 40; // and at least this often while rows come in

} // namespace

SheetImport::BusyIndicator SheetImport::panel(BusyPanel *panel)
{
    BusyIndicator busy;
    busy.show = [panel] {
        // repaint paints at once, so the panel shows before the worker starts.
        panel->showCaption(panel->caption());
        panel->repaint();
    };
    busy.hide = [panel] { panel->hide(); };
    return busy;
}

SheetImport::BusyIndicator SheetImport::progressBar(QProgressBar *bar)
{
    BusyIndicator busy;
    busy.show = [bar] {
        // A 0..0 range shows a busy bar until setTotal gives the real total.
        bar->setRange(0, 0);
        bar->setValue(0);
        bar->show();
        bar->raise();
    };
    busy.setTotal = [bar](int total) {
        bar->setRange(0, total);
        bar->setValue(0);
    };
    busy.progress = [bar](int done) {
        // The total is only a hint, so the maximum grows when more rows arrive than expected.
        if (done > bar->maximum())
            bar->setMaximum(done);
        bar->setValue(done);
    };
    busy.hide = [bar] { bar->hide(); };
    return busy;
}

SheetImport::SheetImport(WorkListGrid *grid, QWidget *window) : QObject(window), m_grid(grid), m_window(window) { }

void SheetImport::setColumns(int sheetColumns, int firstGridColumn)
{
    m_sheetColumns = sheetColumns;
    m_firstGridColumn = firstGridColumn;
}

void SheetImport::setCountLabel(QLabel *label, std::function<QString(int)> text)
{
    m_countLabel = label;
    m_countText = std::move(text);
}

QString SheetImport::countText(int count) { return QStringLiteral("총 %1 건").arg(count); }

QString SheetImport::failureText(const QString &reason)
{
    return QStringLiteral("작업이 취소되었습니다. Data확인요망-") + reason;
}

void SheetImport::run()
{
    const QString path = askOpenFileName(QString(), QStringLiteral("Excel|*.xls;*.xlsx"), m_window);
    if (!path.isEmpty())
        importFile(path);
}

int SheetImport::importFile(const QString &path)
{
    // The count starts again for every import, so the label and the return value cover this file
    // alone.
    m_imported = 0;
    if (m_busy.show)
        m_busy.show();

    // The worker reads and hands rows over in chunks through queued calls, which arrive in order;
    // the last call ends the local event loop. User input waits until the import ends.
    QEventLoop loop;
    bool ok = false;
    QString error;
    // A copy is taken so the worker never reads the member.
    const int sheetColumns = m_sheetColumns;
    std::unique_ptr<QThread> worker(QThread::create([this, path, sheetColumns, &loop, &ok, &error] {
        SheetReader reader;
        reader.setMaxColumns(sheetColumns);
        // The size handler runs on the worker thread, so it posts the total back. One row is taken
        // off for the titles: 9 sheet rows give a total of 8, and qMax keeps an empty sheet at 0.
        reader.setSizeHandler([this](int rows) {
            QMetaObject::invokeMethod(
                this,
                [this, rows] {
                    if (m_busy.setTotal)
                        m_busy.setTotal(qMax(0, rows - 1));
                },
                Qt::QueuedConnection);
        });
        QList<QStringList> chunk;
        QElapsedTimer timer;
        timer.start();
        auto flush = [&] {
            if (chunk.isEmpty())
                return;
            QMetaObject::invokeMethod(
                this, [this, rows = std::move(chunk)] { addChunk(rows); }, Qt::QueuedConnection);
            chunk = {};
            timer.restart();
        };
        // Rows below `next` are dropped. `next` starts at 1, so the reader's row 0, the title row,
        // never reaches the grid. A gap is filled with empty rows: after row 1, a row 4 first adds
        // empty rows for 2 and 3.
        int next = 1; // sheet row 1 holds the titles
        const bool read = reader.readFile(path, [&](int row, const QStringList &cells) {
            if (row < next)
                return true;
            for (; next < row; ++next)
                chunk.append(QStringList());
            chunk.append(cells);
            next = row + 1;
            if (chunk.size() >= ChunkRows || timer.elapsed() >= ChunkMilliseconds)
                flush();
            return true;
        });
        // This last flush is posted before the completion call, and queued calls arrive in order,
        // so every addChunk runs before the loop quits.
        flush();
        const QString reason = reader.errorString();
        // `loop`, `ok` and `error` are captured by reference. They are still alive here because
        // loop.exec returns only once this call has run, and wait() follows.
        QMetaObject::invokeMethod(
            this,
            [&loop, &ok, &error, read, reason] {
                ok = read;
                error = reason;
                loop.quit();
            },
            Qt::QueuedConnection);
    }));
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread is joined before the unique_ptr destroys it.
    worker->wait();

    if (m_busy.hide)
        m_busy.hide();
    // The message comes after the indicator is hidden. Rows added before the fault stay in the
    // grid.
    if (!ok)
        showMessage(failureText(error), m_window);
    return m_imported;
}

void SheetImport::addChunk(const QList<QStringList> &sheetRows)
{
    const int columns = m_grid->columnCount();
    int gridRow = m_grid->rowCount();
    QList<QStringList> rows;
    rows.reserve(sheetRows.size());
    for (const QStringList &sheetRow : sheetRows) {
        // Each new row spans all grid columns. Sheet cell c goes to grid column m_firstGridColumn
        // + c; cells past m_sheetColumns or past the grid's last column are dropped. With
        // setColumns(6, 1), sheet cells 0..5 fill grid columns 1..6.
        QStringList cells(columns);
        for (int c = 0; c < m_sheetColumns && c < sheetRow.size(); ++c) {
            if (m_firstGridColumn + c < columns)
                cells[m_firstGridColumn + c] = sheetRow[c];
        }
        // m_imported runs on across chunks, so `number` is the row's place in the whole import,
        // starting at 1, and `gridRow` is the row it becomes.
        ++m_imported;
        if (m_extras)
            m_extras(cells, gridRow, m_imported);
        ++gridRow;
        rows.append(cells);
    }
    // The rows go to the model in one append per chunk.
    m_grid->model()->appendRows(rows);
    if (m_busy.progress)
        m_busy.progress(m_imported);
    if (m_countLabel && m_countText) {
        m_countLabel->setText(m_countText(m_imported));
        m_countLabel->repaint();
    }
}
