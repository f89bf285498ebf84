// pricesurvey: the price survey of a book list without the window, by the same worker, page loader
// and service client; the result saved as the window's "엑셀저장" saves it.
#include "batchcommand.h"
#include "oneline.h"

#include "net/pageloader.h"
#include "pricesurvey/core/bookstorepages.h"
#include "pricesurvey/core/kyobotextthread.h"
#include "pricesurvey/core/siteprofile.h"
#include "pricesurvey/core/surveycontrol.h"
#include "pricesurvey/core/surveylist.h"
#include "pricesurvey/core/surveytable.h"
#include "pricesurvey/core/tablesurveyhost.h"
#include "shell/core/settings.h"
#include "workbook/sheetfilewriter.h"

#include <QEventLoop>
#include <QSet>
#include <optional>

namespace {

// "1,3-5" as a set of row numbers from 1; nothing when the text is no such list.
std::optional<QSet<int>> parseRows(const QString &text)
{
    // The parts are trimmed, but the ends of a range are not.
    QSet<int> rows;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const int first = ends.value(0).toInt(&okFirst);
        const int last = ends.size() == 2 ? ends[1].toInt(&okLast) : first;
        // This rejects the same cases as the labels command: non-numbers, empty parts, more than
        // one dash, zero, reversed ranges and spans over a million.
        if (!okFirst || (ends.size() == 2 && !okLast) || ends.size() > 2 || first < 1 || last < first ||
            last - first > 1000000)
            return std::nullopt;
        for (int r = first; r <= last; ++r)
            rows.insert(r);
    }
    return rows;
}

int run(const BatchArguments &args, QTextStream &out, QTextStream &err)
{
    const QString sheet = args.value(QStringLiteral("sheet"));
    const QString outPath = args.value(QStringLiteral("out"));
    TkyoboText_Thread::Source source = TkyoboText_Thread::Source::Bookstore;
    // The last --source wins; any value other than "api" or "bookstore" is bad usage.
    for (const QString &name : args.values(QStringLiteral("source"))) {
        if (name == QLatin1String("api")) {
            source = TkyoboText_Thread::Source::BookService;
        } else if (name == QLatin1String("bookstore")) {
            source = TkyoboText_Thread::Source::Bookstore;
        } else {
            err << args.usage() << "--source is bookstore or api\n";
            return 2;
        }
    }
    std::optional<QSet<int>> rows;
    // Each --rows value is parsed and the last one is kept; any malformed one stops the run.
    for (const QString &text : args.values(QStringLiteral("rows"))) {
        rows = parseRows(text);
        if (!rows) {
            err << args.usage() << "--rows takes row numbers from 1 and ranges, such as 1,3-5\n";
            return 2;
        }
    }
    if (sheet.isEmpty() || outPath.isEmpty() || !args.positional().isEmpty()) {
        err << args.usage();
        return 2;
    }
    // The key is checked before the list is read, so a missing key costs no work.
    if (source == TkyoboText_Thread::Source::BookService &&
        Settings::instance().value(Settings::Key::ApiKey).trimmed().isEmpty()) {
        err << "quenda-batch pricesurvey: --source api needs the service's key (ApiKey) in the settings\n";
        return 2;
    }

    SurveyTable list;
    QString error;
    const int count = SurveyList::importSheet(&list, sheet, &error);
    // A negative count means the import failed, with the reason in error.
    if (count < 0) {
        err << sheet << ": " << error << '\n';
        return 1;
    }
    // Row numbers are used directly as table rows. The default checks rows 1 to rowCount() - 1 and
    // leaves row 0 unchecked, so a requested row must be below rowCount().
    if (rows) {
        for (int r : *rows) {
            if (r >= list.rowCount()) {
                err << args.usage() << "row " << r << " is not in the list of " << count << " rows\n";
                return 2;
            }
            list.setChecked(r, true);
        }
    } else {
        for (int r = 1; r < list.rowCount(); ++r)
            list.setChecked(r, true);
    }

    QString warning;
    SiteProfile profile = SiteProfile::installed(&warning);
    // A warning from the installed site profile is printed, but the run goes on.
    if (!warning.isEmpty())
        err << warning << '\n';
    PageLoader loader;
    // The setting is in seconds; the loader takes milliseconds, so 30 becomes 30000.
    loader.setTimeoutMs(Settings::instance().intValue(Settings::Key::PageTimeoutSeconds) * 1000);
    TableSurveyHost host(&list, &loader);
    // The host calls this for each surveyed row. The line is flushed at once, so progress shows
    // while the survey runs.
    host.onProgress = [&](int row) {
        out << row << '\t' << oneLine(list.cell(row, BookstorePages::ColResult)) << '\t'
            << oneLine(list.cell(row, BookstorePages::ColPrice)) << '\t'
            << oneLine(list.cell(row, BookstorePages::ColStatus)) << '\n';
        out.flush();
    };
    bool failed = false;
    // The failure is only recorded here, and reported after the list is saved.
    host.onFinish = [&](const QString &, bool jobFailed) { failed = jobFailed; };

    auto control = std::make_shared<SurveyControl>();
    TkyoboText_Thread worker(&host, control, std::move(profile),
                             Settings::instance().value(Settings::Key::BookstoreHost));
    worker.setSource(source);
    QEventLoop loop;
    // Connecting before start() means a worker that finishes quickly still ends the loop.
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker.start();
    loop.exec();
    // wait() makes sure the thread has fully ended before the list is read for saving.
    worker.wait();

    const QString target = SheetFileWriter::withDefaultExtension(outPath);
    QString notice;
    // The list is saved even when the survey failed, so partial results are kept, and then the run
    // exits with 1.
    if (!SheetFileWriter::write(target, SurveyList::savedTable(list), &error, SheetFileWriter::DefaultSheetName,
                                &notice)) {
        err << error << '\n';
        return 1;
    }
    if (!notice.isEmpty())
        err << notice << '\n';
    if (failed) {
        err << "quenda-batch pricesurvey: " << TkyoboText_Thread::failedText() << ' ' << worker.failureReason() << '\n';
        return 1;
    }
    return 0;
}

const BatchCommand::Registration registration({
    .name = QStringLiteral("pricesurvey"),
    .synopsis = QStringLiteral("pricesurvey --sheet LIST.xls|.xlsx [--rows 1,3-5] [--source bookstore|api]\n"
                               "--out RESULT.xls|.xlsx"),
    .summary = QStringLiteral("survey list prices at the bookstore or the book-information service (ApiHost) "
                              "and save the list as a workbook"),
    .options =
        {
            {QStringLiteral("sheet"), QStringLiteral("the book list, a workbook as the survey window imports it"),
             QStringLiteral("LIST.xls|.xlsx")},
            {QStringLiteral("rows"), QStringLiteral("the list's rows to survey (1 is the first book); default all"),
             QStringLiteral("1,3-5")},
            {QStringLiteral("source"),
             QStringLiteral("where prices are looked up: the bookstore's pages (BookstoreHost, the default)\n"
                            "or the book-information service (ApiHost, needs ApiKey)"),
             QStringLiteral("bookstore|api")},
            {QStringLiteral("out"), QStringLiteral("the surveyed list, saved as the window's \"엑셀저장\" saves it"),
             QStringLiteral("RESULT.xls|.xlsx")},
        },
    .notes = QStringLiteral("One tab-separated line per surveyed row on standard output: row, result, price, status."),
    .run = run,
    .gui = false,
});

} // namespace
