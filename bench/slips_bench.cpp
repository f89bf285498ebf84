// The slip window under a scanner: a list of N rows (default 65,536), three fields ticked, slips
// to the PDF folder; each scan types the last row's ISBN into the search box and presses Enter.
// Times from the key press until the handler returns (the slip is in its PDF file and the box is
// empty and focused again): median, 90th percentile and worst of the scans in wall time, and the
// median in the thread's processor time, which a machine shared with other work does not inflate.
//   slips_bench [ROWS] [SCANS]
#include "shell/core/settings.h"
#include "slips/ganjiprintwindow.h"
#include "worklists/printorderlist.h"
#include "worklists/worklistgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 65536;
    const int scans = argc > 2 ? std::max(1, atoi(argv[2])) : 50;

    QTemporaryDir folder;
    Settings settings = Settings::instance();
    settings.set(Settings::Key::PdfFolder, folder.path());
    Settings::setInstance(settings);

    TfrmGanjiPrint window;
    window.resize(1100, 700);
    window.show();
    QList<QStringList> list;
    list.reserve(rows);
    for (int i = 1; i <= rows; ++i)
        list.append({QString::number(i), QString::number(9788900000000LL + i), QStringLiteral("도서 제목 %1 권").arg(i),
                     QString::number(124000 + i), QStringLiteral("oo서점"), QString(), QString()});
    window.grid()->model()->appendRows(list);
    for (const char *field : {"간지번호", "도서명", "ISBN"})
        window.printOrder()->setTicked(QString::fromUtf8(field), true);
    const QString last = list.last().at(1);
    QApplication::processEvents();

    QList<double> ms;
    QList<double> cpu;
    for (int k = 0; k < scans + 1; ++k) {
        window.searchBox()->setText(last);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QElapsedTimer timer;
        const double cpuStart = threadMs();
        timer.start();
        QApplication::sendEvent(window.searchBox(), &enter);
        const double took = timer.nsecsElapsed() / 1e6;
        const double cpuTook = threadMs() - cpuStart;
        if (!window.searchBox()->text().isEmpty()) {
            std::fprintf(stderr, "the scan did not print\n");
            return 1;
        }
        if (k > 0) { // the first slip loads the fonts
            ms.append(took);
            cpu.append(cpuTook);
        }
        QApplication::processEvents();
    }
    const int files = static_cast<int>(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("slip window, %d rows, last row scanned %d times: median %.1f ms, 90%% %.1f ms, worst %.1f ms; "
                "processor time median %.1f ms (%d PDF files)\n",
                rows, scans, ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.last(), cpu[cpu.size() / 2], files);
    return files == scans + 1 ? 0 : 1;
}
