// quenda-batch as a script sees it: its help, its exit statuses.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"
#include "testsupport/testdata.h"

namespace {

// Exit status and both output streams of one finished run, decoded as UTF-8.
struct BatchRun {
    int status;
    QString out;
    QString err;
};

// Runs the installed binary with the given environment and waits up to 30 seconds; a timeout is
// recorded as a failed expectation, yet whatever was collected is still returned.
BatchRun batch(const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), arguments);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The help list goes to standard output with status 0 and names each registered command.
TEST(Batch, HelpListsTheCommands)
{
    const BatchRun r = batch({QStringLiteral("--help")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("settings")));
}

// Both an unknown name and no arguments at all print the help on standard error with status 2.
TEST(Batch, UnknownCommandOrNoneIsAUsageError)
{
    EXPECT_EQ(batch({QStringLiteral("frobnicate")}).status, 2);
    EXPECT_EQ(batch({}).status, 2);
}

// A plain setting must appear exactly, while the two given texts must appear nowhere in the
// output.
TEST(Batch, SettingsMaskSecrets)
{
    const BatchRun r = batch({QStringLiteral("settings")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("FtpPort=18094")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("Hqvbtmra6142")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("kwpzr48203716590")));
}

// Each case gives one environment variable an unusable value; the output must still contain the
// whole line of the value in force, and exactly one "warning: " line must name the problem.
TEST(Batch, SettingsShowTheValueInForceWithTheWarning)
{
    const struct {
        const char *variable;
        const char *value;
        const char *shown;
        const char *warning;
    } cases[] = {
        {"QUENDA_CODE_PAGE", "0", "CodePage=949", "CodePage 0 is not a code page"},
        {"QUENDA_CODE_PAGE", "12345", "CodePage=949", "CodePage 12345 is not a code page"},
        {"QUENDA_HANDOFF_TOKEN", "", "HandoffToken=7319", "HandoffToken is not four decimal digits"},
    };
    for (const auto &c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        const BatchRun r = batch({QStringLiteral("settings")}, env);
        EXPECT_EQ(r.status, 0);
        // The output is split into lines so that the expected KEY=VALUE must be a complete line,
        // not just part of a longer one.
        EXPECT_TRUE(r.out.split('\n').contains(QLatin1String(c.shown))) << r.out.toStdString();
        EXPECT_EQ(r.err.count(QLatin1String("warning: ")), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.warning))) << r.err.toStdString();
    }
}

// quenda-batch needs no instance guard nor any other per-session file: a machine without a
// desktop session gives it nothing to complain about.
TEST(Batch, RunsWithoutARuntimeFolder)
{
    // TMPDIR points into a fresh folder, so any folder a run creates under the temporary path and
    // leaves behind shows up in the check below.
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("QUENDA_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    const QString tsv = dir.filePath(QStringLiteral("in.tsv"));
    QFile f(tsv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One title row and one row whose first cell is empty, enough input for the labels run.
    f.write("fld1\tfld2\n\t813.7\n");
    f.close();
    // Runs of several commands, settings, worklist, sheet and labels, each of which must succeed
    // without any runtime folder.
    const QStringList runs[] = {
        {QStringLiteral("settings")},
        {QStringLiteral("worklist"), QStringLiteral(QUENDA_SOURCE_DIR "/examples/delivery_utf8.mrc"),
         QStringLiteral("--utf8")},
        {QStringLiteral("sheet"), QStringLiteral(QUENDA_SOURCE_DIR "/examples/label_worklist.xlsx")},
        {QStringLiteral("labels"), QStringLiteral("--template"), QStringLiteral(QUENDA_DIST_DIR "/backLabel.eti"),
         QStringLiteral("--tsv"), tsv, QStringLiteral("--pdf"), dir.filePath(QStringLiteral("out.pdf"))},
    };
    for (const QStringList &args : runs) {
        const BatchRun r = batch(args, env);
        EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        // No warning naming the runtime folder may appear on standard error.
        EXPECT_FALSE(r.err.contains(QLatin1String("XDG_RUNTIME_DIR")))
            << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(
            QDir(dir.path()).entryList({QStringLiteral("runtime-*"), QStringLiteral("quenda-*")}, QDir::Dirs).isEmpty())
            << args.join(' ').toStdString();
    }
}

} // namespace

namespace {

// The test file holds ten records, giving ten numbered lines of eleven cells each: the running
// number, then the row's values, with the title in the third cell.
TEST(BatchWorklistRealFiles, PrintsOneLinePerRecordInFileOrder)
{
    QUENDA_REQUIRE_TESTDATA();
    const BatchRun r = batch({QStringLiteral("worklist"), testData(QStringLiteral("marc/perl_camel.usmarc"))});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split('\t');
        EXPECT_EQ(cells.size(), 11);
        EXPECT_EQ(cells[0], QString::number(i + 1));
    }
    EXPECT_TRUE(lines[0].split('\t')[2].startsWith(QStringLiteral("ActivePerl")));
}

// Damaged copies of an example file test both the printed list and the saved workbook; each must
// report the damage or the missing records with status 1.
TEST(BatchWorklist, DamagedFilesAndFilesWithoutRecordsFail)
{
    QTemporaryDir dir;
    QFile example(QStringLiteral(QUENDA_SOURCE_DIR "/examples/delivery_cp949.mrc"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray whole = example.readAll();
    // The fifth record's length, and where the records after it start.
    qsizetype fifth = 0;
    // An ISO 2709 record starts with its length in five digits, so adding the first four lengths
    // gives the offset of the fifth record.
    for (int i = 0; i < 4; ++i)
        fifth += whole.mid(fifth, 5).toInt();
    // "number" breaks the fifth record's length digits and "stray" puts bytes before it; in both,
    // four records still load. "none" and "empty" load nothing.
    const struct {
        const char *name;
        QByteArray data;
        const char *said;
        int rows;
    } cases[] = {
        {"number", whole.left(fifth) + "x" + whole.mid(fifth + 1),
         "레코드 4건을 불러왔습니다. 4번째 레코드 뒤부터 파일이 손상되어", 4},
        {"stray", whole.left(fifth) + "garbage" + whole.mid(fifth), "레코드 4건을 불러왔습니다.", 4},
        {"none", QByteArray("this is no MARC file\n"), "no MARC records found", 0},
        {"empty", QByteArray(), "no MARC records found", 0},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".mrc"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        // The printed list must hold exactly the lines of the records loaded before the damage,
        // and none when there are no records.
        const BatchRun printed = batch({QStringLiteral("worklist"), path});
        EXPECT_EQ(printed.status, 1) << c.name;
        EXPECT_TRUE(printed.err.contains(QString::fromUtf8(c.said))) << c.name << ": " << printed.err.toStdString();
        EXPECT_EQ(printed.out.count(u'\n'), c.rows) << c.name;
        const QString out = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xls"));
        const BatchRun saved = batch({QStringLiteral("worklist"), path, QStringLiteral("--out"), out});
        EXPECT_EQ(saved.status, 1) << c.name;
        EXPECT_TRUE(saved.err.contains(QString::fromUtf8(c.said))) << c.name << ": " << saved.err.toStdString();
        // A workbook is written only when some records loaded, even though the run still fails
        // with status 1.
        EXPECT_EQ(QFile::exists(out), c.rows > 0) << c.name << ": the records loaded are saved";
    }
}

// A missing file or an unknown option is a usage error with status 2; a file that cannot be opened
// is status 1 with a message, from the error thrown inside the command.
TEST(BatchWorklist, UsageAndFailures)
{
    EXPECT_EQ(batch({QStringLiteral("worklist")}).status, 2);
    EXPECT_EQ(batch({QStringLiteral("worklist"), QStringLiteral("--bogus"), QStringLiteral("x.mrc")}).status, 2);
    const BatchRun missing = batch({QStringLiteral("worklist"), QStringLiteral("/nonexistent/x.mrc")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.err.isEmpty());
}

} // namespace

namespace {

// The saved workbook is read back through the sheet command: a title row plus one line per record,
// checked at its first and last rows.
TEST(BatchWorklist, WritesTheWorkListAsAWorkbook)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("list.xls"));
    const BatchRun r =
        batch({QStringLiteral("worklist"), QStringLiteral(QUENDA_SOURCE_DIR "/examples/delivery_utf8.mrc"),
               QStringLiteral("--utf8"), QStringLiteral("--out"), out});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const BatchRun sheet = batch({QStringLiteral("sheet"), out});
    const QStringList lines = sheet.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 13);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("No\tISBN\t도서명")));
    EXPECT_EQ(lines[1].split('\t').value(1), QStringLiteral("9788936433598"));
    EXPECT_EQ(lines[12].split('\t').value(10), QStringLiteral("EM0000012356"));
}

} // namespace

namespace {

// The delivery in several copies, as the work list gives it by copies: No, title, separate-location
// mark, volume, copy number, registration number.
const QList<QStringList> copyRows = {
    {"1", "아몬드", "", "", "c.1", "EM0000020001"},
    {"2", "아몬드", "", "", "c.2", "EM0000020002"},
    {"3", "아몬드", "", "", "c.3", "EM0000020003"},
    {"4", "82년생 김지영", "", "", "c.1", "EM0000020004"},
    {"5", "82년생 김지영", "", "", "c.2", "EM0000020005"},
    {"6", "해리 포터와 마법사의 돌", "아동", "1", "", "EM0000020006"},
    {"7", "해리 포터와 마법사의 돌", "아동", "2", "", "EM0000020007"},
    {"8", "채식주의자", "", "", "", "EM0000020008"},
    {"9", "어린 왕자", "", "", "", ""},
    {"10", "한국사 편지", "참고", "", "c.1", "EM0000020009"},
    {"11", "한국사 편지", "참고", "", "c.2", "EM0000020010"},
    {"12", "한국사 편지", "참고", "", "c.3", "EM0000020011"},
};

// Picks from a printed or saved line the columns that copyRows lists, in the same order: number,
// title, separate-location mark, volume, copy number and registration number.
QStringList copyColumns(const QString &line)
{
    const QStringList cells = line.split('\t');
    return {cells.value(0), cells.value(2), cells.value(5), cells.value(8), cells.value(9), cells.value(10)};
}

// Both the code-page file and the UTF-8 file must give the same twelve copy lines.
TEST(BatchWorklist, ByCopiesGivesOneLinePerCopyInEitherEncoding)
{
    const QString examples = QStringLiteral(QUENDA_SOURCE_DIR "/examples/");
    const QStringList inputs[] = {{examples + "copies_cp949.mrc"}, {examples + "copies_utf8.mrc", "--utf8"}};
    for (const QStringList &input : inputs) {
        SCOPED_TRACE(input.join(' ').toStdString());
        const BatchRun r = batch(QStringList{"worklist", "--copies"} + input);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), copyRows.size());
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(copyColumns(lines[i]), copyRows[i]);
        // Every copy of a title carries the title's own columns.
        for (int i : {0, 1, 2})
            EXPECT_EQ(lines[i].split('\t').mid(1, 4) + lines[i].split('\t').mid(6, 2),
                      (QStringList{"9788936433598", "아몬드", "손원평 지음", "창비", "813.7", "손66ㅇ"}));
    }
}

// Without --copies there is one line per record, six in all, and each line carries its first
// copy's values.
TEST(BatchWorklist, WithoutCopiesOneLinePerTitleAsBefore)
{
    const BatchRun r = batch({"worklist", QStringLiteral(QUENDA_SOURCE_DIR "/examples/copies_cp949.mrc")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    // The first copy's values; 090 $c is the volume.
    EXPECT_EQ(copyColumns(lines[0]), (QStringList{"1", "아몬드", "", "", "c.1", "EM0000020001"}));
    EXPECT_EQ(copyColumns(lines[2]), (QStringList{"3", "해리 포터와 마법사의 돌", "아동", "1", "", "EM0000020006"}));
    EXPECT_EQ(copyColumns(lines[5]), (QStringList{"6", "한국사 편지", "참고", "", "c.1", "EM0000020009"}));
}

// The workbook has one title line more than copyRows, and its rows hold the same columns as the
// printed list.
TEST(BatchWorklist, SavesTheWorkListByCopies)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("copies.xlsx"));
    const BatchRun r = batch({"worklist", QStringLiteral(QUENDA_SOURCE_DIR "/examples/copies_utf8.mrc"), "--utf8",
                              "--copies", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = batch({"sheet", out}).out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), copyRows.size() + 1);
    // The workbook's columns are those of the printed list: "No" to "등록번호(049$l)".
    for (int i = 0; i < copyRows.size(); ++i)
        EXPECT_EQ(copyColumns(lines[i + 1]), copyRows[i]);
}

} // namespace
