// quenda-batch pricesurvey --source api against the stand-in book-information service.
#include "testsupport/fakeitemlookupprocess.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Writes the bytes unchanged. The ASSERT in this void helper returns only from the helper, so a
// failed open marks the test failed while the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets a fresh temporary directory and a lookup service started from four book rows.
// quenda-batch finds that service through QUENDA_API_HOST.
class BatchServiceSurveyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // ISBN-13, title, author, publisher, pubDate, list price, stock state.
        host = service.start(dir.filePath(u"books.tsv"_s),
                             "9788936433598\t채식주의자\t한강\t창비\t2007-10-30\t12000\t\n"
                             "9788932917245\t소년이 온다\t한강\t창비\t2014-05-19\t13500\t절판\n"
                             "9788954608640\t칼의 노래\t김훈\t문학동네\t2012-01-02\t14000\t품절\n"
                             "9788954608641\t칼의 노래\t김훈\t생각의나무\t2001-01-02\t9000\t\n");
        // An empty host means the service did not start, so the test stops before any run is made
        // against nothing.
        ASSERT_FALSE(host.isEmpty());
    }

    struct Run {
        int status = -1;
        QStringList lines;
        QString err;
    };
    // Runs quenda-batch with the service address and key added to the test's environment and waits
    // up to two minutes. Stdout is split into non-empty lines, so a trailing newline adds no
    // entry.
    Run batch(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QUENDA_API_HOST"_s, host);
        env.insert(u"QUENDA_API_KEY"_s, u"batchkey"_s);
        env.insert(u"QUENDA_BOOKSTORE_HOST"_s, u"127.0.0.1:1"_s); // no bookstore answers
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir dir;
    FakeItemLookupProcess service;
    QString host;
};

// Row 2's ten-digit ISBN is answered with the data of 9788932917245. Row 4 is found by title,
// author and publisher, and row 5 gets NoResult because no book has its publisher. An empty stock
// state comes out as 판매중, and 12000 comes out as 12,000.
TEST_F(BatchServiceSurveyTest, ServedUnknownAndTitleOnlyRows)
{
    writeFile(dir.filePath(u"list.tsv"_s),
              "순번\tISBN\t정가\t도서명\t저자\t출판사\n"
              "1\t9788936433598\t\t\t\t\n"
              "2\t8932917248\t\t\t\t\n"
              "3\t9790000000000\t\t\t\t\n"
              "4\t\t\t칼의 노래\t김훈\t문학동네\n"
              "5\t\t\t칼의 노래\t김훈\t다른출판사\n");
    const QString list = dir.filePath(u"list.xlsx"_s);
    // --text-column 2 writes the ISBN column as text rather than as numbers.
    ASSERT_EQ(batch({u"write-sheet"_s, dir.filePath(u"list.tsv"_s), list, u"--text-column"_s, u"2"_s}).status, 0);

    const QString out = dir.filePath(u"result.xlsx"_s);
    const Run run = batch({u"pricesurvey"_s, u"--sheet"_s, list, u"--source"_s, u"api"_s, u"--out"_s, out});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines,
              (QStringList{u"1\tOK\t12,000\t판매중"_s, u"2\tOK\t13,500\t절판"_s, u"3\tNoResult\t\t"_s,
                           u"4\tOK\t14,000\t품절"_s, u"5\tNoResult\t\t"_s}));
    // The saved list carries the ISBN-13 the title search found.
    const Run saved = batch({u"sheet"_s, out});
    ASSERT_EQ(saved.status, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.lines.filter(u"9788954608640"_s).size(), 1) << saved.lines.join(u'\n').toStdString();

    // An unknown --source value is a usage error with exit status 2, and the message names the
    // allowed values.
    const Run wrong = batch({u"pricesurvey"_s, u"--sheet"_s, list, u"--source"_s, u"web"_s, u"--out"_s, out});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(u"--source is bookstore or api"_s)) << wrong.err.toStdString();
}

} // namespace
