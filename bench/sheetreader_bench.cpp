// Reads a workbook's first worksheet to cell texts in-process and prints the best of N runs in
// milliseconds of CPU time, with the cell count. Built and run by bench/sheetreader_bench.sh.
#include "workbook/sheetreader.h"

#include <QCoreApplication>
#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sheetreader_bench FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    double best = 1e18;
    qint64 cells = 0;
    for (int i = 0; i < runs; ++i) {
        cells = 0;
        const std::clock_t start = std::clock();
        SheetReader reader;
        const bool ok = reader.readFile(QString::fromLocal8Bit(argv[1]), [&](int, const QStringList &row) {
            cells += row.size();
            return true;
        });
        const double ms = double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(reader.errorString()));
            return 1;
        }
        best = std::min(best, ms);
    }
    std::printf("%.0f ms cpu, %lld cells\n", best, static_cast<long long>(cells));
    return 0;
}
