// A scan in the inspection window with a 10,000-row list against the stand-in item-lookup service
// on 127.0.0.1: lookup, match, mark and a slip into the PDF folder, as the operator's Enter runs
// it. Reports the median of a scan and of the lookup alone (the HTTP exchange with the service and
// the reading of its reply), so the part of a scan that is the program's own work shows.
//   inspection_scan_bench [ROWS] [SCANS]
#include "testsupport/fakeitemlookup.h"
#include "inspection/core/booklookup.h"
#include "inspection/core/inspectionslip.h"
#include "inspection/inspectionwindow.h"
#include "shell/ui/messages.h"
#include "shell/core/settings.h"
#include "slips/core/slipprinter.h"
#include "worklists/worklistgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QString isbnOf(int i) { return QStringLiteral("979%1").arg(i, 10, 10, QLatin1Char('0')); }
// Numbered with leading zeros and a closing word, so no title lies inside another.
QString titleOf(int i) { return QStringLiteral("검수 도서 %1 편").arg(i, 6, 10, QLatin1Char('0')); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rows = args.value(0, QStringLiteral("10000")).toInt();
    const int scans = std::min(rows, args.value(1, QStringLiteral("200")).toInt());

    FakeItemLookupService service;
    QTemporaryDir slips;
    Settings settings = Settings::load(QStringLiteral("/nonexistent"));
    settings.set(Settings::Key::ApiHost, service.host());
    settings.set(Settings::Key::PdfFolder, slips.path());
    Settings::setInstance(settings);
    MessageCapture messages;

    TfrmInspection window;
    window.resize(1300, 800);
    window.show();
    QList<QStringList> list;
    for (int i = 1; i <= rows; ++i) {
        list << QStringList{
            QString::number(i),    isbnOf(i), titleOf(i), QStringLiteral("저자 %1").arg(i), QStringLiteral("출판사"),
            QStringLiteral("2024")};
        service.addBook({isbnOf(i), titleOf(i), QStringLiteral("저자 %1").arg(i), QStringLiteral("출판사"),
                         QStringLiteral("Sun, 31 Dec 2023 15:00:00 GMT")});
    }
    window.grid()->model()->appendRows(list);
    for (const QString &field : {QStringLiteral("순번"), QStringLiteral("ISBN"), QStringLiteral("도서명")})
        window.setFieldTicked(field, true);
    QApplication::processEvents();

    // Scanned books spread over the whole list, the last rows among them.
    std::vector<double> scanMs;
    std::vector<double> lookupMs;
    std::vector<double> matchMs;
    std::vector<double> slipMs;
    BookLookup lookup;
    QTemporaryDir spareSlips;
    SlipPrinter spare(spareSlips.path());
    for (int k = 0; k < scans; ++k) {
        const int book = rows - int((qint64(k) * rows) / scans);
        QElapsedTimer timer;
        timer.start();
        lookup.lookupAndWait(isbnOf(book));
        lookupMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        window.list().findMatch(isbnOf(book), titleOf(book));
        matchMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        InspectionSlip::print(spare, *window.list().rows(), book, window.tickedFields(), nullptr);
        slipMs.push_back(timer.nsecsElapsed() / 1e6);

        window.scanBox()->setText(isbnOf(book));
        timer.restart();
        window.txtISBNKeyDown(Qt::Key_Return);
        // The answer comes through the event loop; the scan ends with its slip.
        while (window.isLookupRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        scanMs.push_back(timer.nsecsElapsed() / 1e6);
        if (!window.list().isMarked(book) || !messages.texts.isEmpty()) {
            std::fprintf(stderr, "scan of row %d went wrong: %s\n", book, qPrintable(messages.texts.join(u' ')));
            return 1;
        }
    }
    const double scan = median(scanMs);
    const double alone = median(lookupMs);
    std::printf("rows: %d, scans: %d, slips: %d\n", rows, scans, int(QDir(slips.path()).entryList(QDir::Files).size()));
    std::printf("scan (lookup, match, mark, slip to PDF): median %.2f ms\n", scan);
    std::printf("lookup alone (HTTP to 127.0.0.1 and the reply read): median %.2f ms\n", alone);
    std::printf("of which: matching %.2f ms, one slip to PDF %.2f ms (medians, measured apart)\n", median(matchMs),
                median(slipMs));
    std::printf(
        "match, mark and slip beyond the lookup: median %.2f ms (goal: whole scan beyond the service under 30 ms)\n",
        scan - alone);
    return 0;
}
