// The price survey's own cost per surveyed row against the local fake bookstore: two page loads
// (request, charset decoding, HTML5 parse and serialisation, slices) and the grid writes, measured
// as this process's CPU time between two progress steps, so the server's time does not count.
// Memory is sampled as the list is worked through; it must stay flat. With a latency, the wall time
// per row is set beside the fetches' own wait, and the time from each page's arrival to the next
// request shows where the rest goes: the search page's parse lies between it and its detail page.
//   pricesurvey_bench [ROWS] [PAGE_BYTES] [MARKUP] [LATENCY_MS]   (MARKUP: shop, the default, or plain; see
//   testsupport/fake_bookstore.py)
#include "testsupport/fakebookstore.h"

#include "net/pageloader.h"
#include "pricesurvey/core/bookstorepages.h"
#include "pricesurvey/core/kyobotextthread.h"
#include "pricesurvey/core/surveylist.h"
#include "pricesurvey/core/surveytable.h"
#include "pricesurvey/core/tablesurveyhost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Resident memory in MB, from /proc/self/statm.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(p * double(values.size() - 1))];
}

// The host of the job, which also notes how long the survey takes from a page's arrival to its
// next request: the time it adds to the network's, row by row.
class TimedHost : public TableSurveyHost
{
public:
    using TableSurveyHost::TableSurveyHost;

    void loadPage(const QString &url, std::function<void(const PageReply &)> done) override
    {
        const double asked = wallSeconds();
        if (m_lastArrival > 0)
            (m_lastWasSearch ? searchToDetail : detailToSearch).push_back(asked - m_lastArrival);
        const bool search = url.contains(QLatin1String("/SearchCorner/"));
        TableSurveyHost::loadPage(url, [this, search, done = std::move(done)](const PageReply &reply) {
            m_lastArrival = wallSeconds();
            m_lastWasSearch = search;
            done(reply);
        });
    }

    // Seconds from a search page's arrival to its detail page's request, and from a detail page's
    // arrival to the next search page's request.
    std::vector<double> searchToDetail, detailToSearch;

private:
    double m_lastArrival = 0;
    bool m_lastWasSearch = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int pageBytes = argc > 2 ? std::max(0, atoi(argv[2])) : 300000;

    const QString markup = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("shop");
    const int latencyMs = argc > 4 ? std::max(0, atoi(argv[4])) : 0;
    FakeBookstore store({QStringLiteral("--pad"), QString::number(pageBytes), QStringLiteral("--markup"), markup,
                         QStringLiteral("--latency-ms"), QString::number(latencyMs)});
    if (!store.isRunning()) {
        std::fprintf(stderr, "the fake bookstore did not start\n");
        return 1;
    }
    SurveyTable list;
    for (int i = 0; i < rows; ++i) {
        QStringList cells(SurveyList::ColumnCount);
        cells[BookstorePages::ColIsbn] = QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0'));
        list.appendRow(cells, true);
    }

    PageLoader loader;
    TimedHost host(&list, &loader);
    std::vector<double> cpuPerRow, wallPerRow;
    cpuPerRow.reserve(size_t(rows));
    wallPerRow.reserve(size_t(rows));
    QList<QPair<int, double>> memory;
    double lastCpu = cpuSeconds();
    double lastWall = wallSeconds();
    int ok = 0;
    host.onProgress = [&](int row) {
        const double cpu = cpuSeconds();
        const double wall = wallSeconds();
        cpuPerRow.push_back(cpu - lastCpu);
        wallPerRow.push_back(wall - lastWall);
        lastCpu = cpu;
        lastWall = wall;
        if (list.cell(row, BookstorePages::ColResult) == QLatin1String("OK"))
            ++ok;
        if (row == 1 || row % std::max(1, rows / 10) == 0)
            memory << qMakePair(row, residentMb());
    };
    QString status;
    host.onFinish = [&](const QString &text, bool) { status = text; };

    auto control = std::make_shared<SurveyControl>();
    TkyoboText_Thread worker(&host, control, SiteProfile::builtIn(), store.host());
    const double start = wallSeconds();
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker.start();
    loop.exec();
    worker.wait();
    const double total = wallSeconds() - start;

    std::printf("rows: %d surveyed, %d OK, pages of %d bytes of %s markup, job: %s\n", int(cpuPerRow.size()), ok,
                pageBytes, markup.toUtf8().constData(), status.toUtf8().constData());
    std::printf("own CPU per row: median %.2f ms, p90 %.2f ms (goal: median under 10 ms)\n",
                percentile(cpuPerRow, 0.5) * 1000, percentile(cpuPerRow, 0.9) * 1000);
    std::printf("wall per row (with the fake bookstore's own time): median %.2f ms; whole job %.1f s\n",
                percentile(wallPerRow, 0.5) * 1000, total);
    if (latencyMs > 0) {
        // Every row waits for its search page, a hit also for its detail page.
        const int surveyed = int(cpuPerRow.size());
        const double network = double(surveyed + ok) * latencyMs / 1000.0;
        std::printf("against a shop answering after %d ms: %.1f ms per row, the fetches' own wait %.1f ms per row: "
                    "%.3fx (goal: at most 1.05x)\n",
                    latencyMs, total / surveyed * 1000, network / surveyed * 1000, total / network);
    }
    std::printf("from a page's arrival to the next request: search page to its detail page median %.2f ms, "
                "detail page to the next search page median %.2f ms\n",
                percentile(host.searchToDetail, 0.5) * 1000, percentile(host.detailToSearch, 0.5) * 1000);
    std::printf("resident memory (MB) by row:");
    for (const auto &[row, mb] : memory)
        std::printf(" %d:%.0f", row, mb);
    std::printf(" (goal: flat, under 200)\n");
    return status == TkyoboText_Thread::completedText() ? 0 : 1;
}
