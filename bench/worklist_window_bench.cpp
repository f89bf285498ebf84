// Loads a MARC file into the label window's work list the way the operator does, and reports the
// time until the last row is in the grid and the process's peak memory.
//   worklist_window_bench FILE.mrc [--utf8]
#include "labels/callnumprintwindow.h"
#include "shell/ui/messages.h"
#include "worklists/worklistgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: worklist_window_bench FILE.mrc [--utf8]\n");
        return 2;
    }
    MessageCapture messages;
    TfrmCallNumPrint window;
    window.resize(1300, 800);
    window.show();
    window.utf8Box()->setChecked(args.contains(QStringLiteral("--utf8")));
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    window.loadMarcFile(args.first());
    const qint64 ms = timer.elapsed();
    std::printf("window load: %d rows in %.3f s, peak memory %.1f MB\n", window.grid()->rowCount() - 1, ms / 1000.0,
                peakKiB() / 1024.0);
    return 0;
}
