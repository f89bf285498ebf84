// quenda-batch writing onto a disk that has filled up: the exit code says the output is not whole,
// and an earlier file of that name stays as it was.
#include "testsupport/smalldisk.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as <missing>, which never equals the earlier content, so a
// deleted file fails the check.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(BatchFullDisk, AnOutputThatDoesNotFitFailsTheCommandAndLeavesTheEarlierFile)
{
    const QString examples = QStringLiteral(QUENDA_SOURCE_DIR "/examples/");
    const struct {
        const char *name;
        QStringList arguments; // "OUT" stands for the output file on the small disk
        bool toStandardOutput;
        // Bytes left free on the small disk before the run.
        qint64 free;
    } cases[] = {
        {"slips as one PDF",
         {QStringLiteral("slip"), QStringLiteral("--sheet"), examples + QStringLiteral("slip_delivery.xlsx"),
          QStringLiteral("--fields"), QStringLiteral("도서명,간지번호"), QStringLiteral("--all"), QStringLiteral("--pdf"),
          QStringLiteral("OUT")},
         false, 4096},
        {"a work list as a workbook",
         {QStringLiteral("worklist"), examples + QStringLiteral("delivery_utf8.mrc"), QStringLiteral("--out"),
          QStringLiteral("OUT")},
         false, 4096},
        {"a work list on standard output",
         {QStringLiteral("worklist"), examples + QStringLiteral("delivery_utf8.mrc")},
         true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk;
        REQUIRE_SMALL_DISK(disk);
        // Each case gets a fresh small disk with an earlier file at the output path.
        const QString out = disk.path() + QStringLiteral("out.bin");
        {
            QFile earlier(out);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier output");
        }
        // 4096 bytes is too little for the whole output in these cases; 0 leaves nothing for
        // standard output.
        disk.leaveFree(c.free);
        QStringList arguments = c.arguments;
        // Only an argument that is exactly OUT is replaced, so paths merely containing those
        // letters stay as they are.
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
        QProcess batch;
        if (c.toStandardOutput)
            batch.setStandardOutputFile(disk.path() + QStringLiteral("list.txt"));
        batch.start(QStringLiteral(QUENDA_DIST_DIR "/quenda-batch"), arguments);
        ASSERT_TRUE(batch.waitForFinished(120000));
        EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit);
        // The program must exit normally, not crash, and with a nonzero code.
        EXPECT_NE(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
        // The earlier file is unchanged, whether the run was to replace it or wrote elsewhere.
        EXPECT_EQ(readFile(out), QByteArray("earlier output"));
    }
}

} // namespace
