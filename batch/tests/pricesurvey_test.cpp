// quenda-batch pricesurvey against the fake bookstore: progress lines, the saved list, exit codes.
#include "testsupport/fakebookstore.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// Filled from one finished quenda-batch run: its exit status, stdout split into non-empty lines,
// and all of stderr.
struct SurveyRun {
    int status;
    QStringList lines;
    QString err;
};

// Runs pricesurvey against the fake bookstore's address. The page timeout reaches the child as a
// string of seconds, 30 unless a test lowers it, and the wait gives up after a minute.
SurveyRun survey(const FakeBookstore &store, const QStringList &arguments,
                 const QString &timeoutSeconds = QStringLiteral("30"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUENDA_BOOKSTORE_HOST"), store.host());
    env.insert(QStringLiteral("QUENDA_PAGE_TIMEOUT_SECONDS"), timeoutSeconds);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), QStringList{QStringLiteral("pricesurvey")} + arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QString::fromUtf8(p.readAllStandardError())};
}

// A list of books as a tab-separated file turned into a workbook by quenda-batch write-sheet.
QString makeList(const QTemporaryDir &dir, const QStringList &isbns)
{
    // The header gives 순번, ISBN, 정가, 도서명, 저자 and 출판사. Each row gets its 1-based number and an
    // ISBN, with the other four cells left empty.
    QString tsv = QStringLiteral("순번\tISBN\t정가\t도서명\t저자\t출판사\n");
    for (int i = 0; i < isbns.size(); ++i)
        tsv += QStringLiteral("%1\t%2\t\t\t\t\n").arg(i + 1).arg(isbns[i]);
    QFile f(dir.filePath(QStringLiteral("list.tsv")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tsv.toUtf8());
    // Closed so the data is on disk before write-sheet reads the file.
    f.close();
    const QString list = dir.filePath(QStringLiteral("list.xlsx"));
    QProcess p;
    // --text-column 2 keeps the 13-digit ISBNs as text in the workbook.
    p.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"),
            {QStringLiteral("write-sheet"), f.fileName(), list, QStringLiteral("--text-column"), QStringLiteral("2")});
    EXPECT_TRUE(p.waitForFinished(30000));
    // EXPECT rather than ASSERT because this helper returns a value, so the path comes back even
    // after a failed conversion.
    EXPECT_EQ(p.exitCode(), 0);
    return list;
}

TEST(BatchPriceSurvey, SurveysTheGivenRowsAndSavesTheList)
{
    FakeBookstore store;
    ASSERT_TRUE(store.isRunning());
    QTemporaryDir dir;
    const QString list = makeList(dir,
                                  {QStringLiteral("9788936433598"), QStringLiteral("9790000000000"),
                                   QStringLiteral("9791000000010"), QStringLiteral("9788900000004")});
    const SurveyRun all =
        survey(store, {QStringLiteral("--sheet"), list, QStringLiteral("--out"), dir.filePath(QStringLiteral("all"))});
    EXPECT_EQ(all.status, 0) << all.err.toStdString();
    EXPECT_EQ(all.lines,
              (QStringList{QStringLiteral("1\tOK\t21,000\t판매중"), QStringLiteral("2\tNoResult\t\t"),
                           QStringLiteral("3\tOK\t12,000\t품절"), QStringLiteral("4\tOK\t31,000\t판매중")}));
    // The out path was given without an extension, and the saved file is all.xls.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("all.xls"))));

    // Without clearing, the first run's request for 9790000000000 would make the check below fail.
    store.clearRequests();
    // --rows 1,3-4 picks rows 1, 3 and 4, so there are three progress lines. None is NoResult
    // because row 2, the unknown ISBN, is never looked up.
    const SurveyRun some = survey(store,
                                  {QStringLiteral("--sheet"), list, QStringLiteral("--rows"), QStringLiteral("1,3-4"),
                                   QStringLiteral("--out"), dir.filePath(QStringLiteral("some.xlsx"))});
    EXPECT_EQ(some.status, 0) << some.err.toStdString();
    EXPECT_EQ(some.lines.size(), 3);
    EXPECT_TRUE(some.lines.filter(QStringLiteral("NoResult")).isEmpty());
    EXPECT_TRUE(store.requests().filter(QStringLiteral("9790000000000")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("some.xlsx"))));
}

// The store is started with --slow 5 and the page timeout is one second. Row 1 still succeeds, and
// then the run exits 1 with no line for rows 2 and 3, reports the stop on stderr and still saves
// the list.
TEST(BatchPriceSurvey, AFailureExitsWithOneAndKeepsTheRowsSoFar)
{
    FakeBookstore store({QStringLiteral("--slow"), QStringLiteral("5")});
    ASSERT_TRUE(store.isRunning());
    QTemporaryDir dir;
    const QString list = makeList(
        dir, {QStringLiteral("9788936433598"), QStringLiteral("9791000000004"), QStringLiteral("9788936433599")});
    const SurveyRun r = survey(
        store, {QStringLiteral("--sheet"), list, QStringLiteral("--out"), dir.filePath(QStringLiteral("out.xls"))},
        QStringLiteral("1"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines, QStringList{QStringLiteral("1\tOK\t21,000\t판매중")});
    EXPECT_TRUE(r.err.contains(QStringLiteral("에러-작업중지됨!!")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("out.xls"))));
}

TEST(BatchPriceSurvey, BadUsageExitsWithTwo)
{
    FakeBookstore store;
    QTemporaryDir dir;
    const QString list = makeList(dir, {QStringLiteral("9788936433598")});
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    // Each case is a usage error: no arguments, --sheet or --out alone, a reversed range, a range
    // that is not a number, a row past the one-row list, and an unknown option.
    const QStringList bad[] = {
        {},
        {QStringLiteral("--sheet"), list},
        {QStringLiteral("--out"), out},
        {QStringLiteral("--sheet"), list, QStringLiteral("--out"), out, QStringLiteral("--rows"),
         QStringLiteral("2-1")},
        {QStringLiteral("--sheet"), list, QStringLiteral("--out"), out, QStringLiteral("--rows"), QStringLiteral("a")},
        {QStringLiteral("--sheet"), list, QStringLiteral("--out"), out, QStringLiteral("--rows"), QStringLiteral("5")},
        {QStringLiteral("--sheet"), list, QStringLiteral("--out"), out, QStringLiteral("--frobnicate")},
    };
    // The failing argument list is printed with the failure, so the cases can be told apart.
    for (const QStringList &args : bad)
        EXPECT_EQ(survey(store, args).status, 2) << args.join(QLatin1Char(' ')).toStdString();
    // A list that cannot be read is a failure, not a usage error.
    EXPECT_EQ(
        survey(store,
               {QStringLiteral("--sheet"), dir.filePath(QStringLiteral("missing.xls")), QStringLiteral("--out"), out})
            .status,
        1);
}

} // namespace
