// Imports a workbook into a label-window-like grid through SheetImport (worker thread, chunks,
// count label) and prints the wall time until the last row is in the grid.
// Built and run by bench/sheetreader_bench.sh.
#include "worklists/sheetimport.h"
#include "shell/ui/messages.h"
#include "worklists/worklistgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <cstdio>

// Exits 2 when no file is given. Otherwise it builds the grid with an empty title column, "No" and
// columns c0 to c9, and turns the check column on.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_bench FILE\n");
        return 2;
    }
    QWidget window;
    window.resize(1200, 800);
    auto *grid = new WorkListGrid(&window);
    grid->resize(1200, 760);
    QStringList titles{QString(), QStringLiteral("No")};
    for (int i = 0; i < 10; ++i)
        titles << QStringLiteral("c%1").arg(i);
    grid->setColumns(titles);
    grid->model()->setCheckColumn(true);
    auto *label = new QLabel(QStringLiteral("      건"), &window);
    window.show();
    // Each imported row gets its grid row number written into cells[1].
    SheetImport import(grid, &window);
    import.setColumns(10, 2);
    import.setRowExtras([](QStringList &cells, int gridRow, int) { cells[1] = QString::number(gridRow);
});
// Counts how often the count label's text is built, and the count is printed with the result.
int updates = 0;
    import.setCountLabel(label, [&updates](int n) {
        ++updates;
    return QStringLiteral("총 ") + QString::number(n) + QStringLiteral(" 건 ");
    });
    import.setBusyIndicator(SheetImport::panel(grid->busyPanel()));
    // Text passed to the message hook is printed to stderr with a "message:" prefix.
    setMessageHook([](const QString &text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });

    QElapsedTimer timer;
    timer.start();
    // The timer spans the whole importFile call, and its return value is printed as the row count
    // next to the grid's own count.
    const int rows = import.importFile(QString::fromLocal8Bit(argv[1]));
    std::printf("%d rows in %lld ms wall, count label set %d times, grid rows %d\n", rows,
                static_cast<long long>(timer.elapsed()), updates, grid->rowCount() - 1);
    return 0;
    }
