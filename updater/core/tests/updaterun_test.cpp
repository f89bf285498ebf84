// A whole run in this thread against the local update server, with batches far smaller than the
// mirror: every file arrives or is reported, and the window hears of it a few times a second.
#include "testsupport/updateserver.h"

#include "shell/core/programfiles.h"
#include "updater/core/updaterun.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(UpdateRun, AMirrorLargerThanABatchArrivesWholeWithProgressAFewTimesASecond)
{
    REQUIRE_UPDATE_SERVER();
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("run-batches"));
    QHash<QString, QByteArray> served;
    QByteArray sums;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("d%1/f%2.bin").arg(i / 20).arg(i, 2, 10, QLatin1Char('0'));
        served.insert(name, QByteArray(100 + 37 * i, char('a' + i % 26)));
        mirror.put(name, served[name]);
        // Two files, in different batches, are not what the integrity list says.
        const bool tampered = i == 3 || i == 57;
        sums += QCryptographicHash::hash(tampered ? QByteArray("as published") : served[name], QCryptographicHash::Sha256)
                    .toHex() +
            "  " + name.toUtf8() + "\n";
    }
    mirror.put(QStringLiteral("SHA256SUMS"), sums);
    qint64 total = sums.size();
    for (const QByteArray &content : std::as_const(served))
        total += content.size();

    QTemporaryDir dir;
    UpdateConfig config = testUpdateConfig(db, mirror, dir.path() + QLatin1Char('/'));
    config.batchFiles = 4;
    {
        QFile program(config.folder + ProgramFiles::mainProgram());
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("QUENDA-FILE-VERSION:1.0.0.1\n");
    }
    QDir().mkpath(config.folder + QStringLiteral("d0"));
    QDir().mkpath(config.folder + QStringLiteral("d2"));
    QFile::copy(config.folder + ProgramFiles::mainProgram(), config.folder + QStringLiteral("d0/f03.bin"));
    QFile::copy(config.folder + ProgramFiles::mainProgram(), config.folder + QStringLiteral("d2/f57.bin"));

    QStringList messages;
    UpdateRun run(config, [&](const QString &text) { messages << text; });
    int news = 0;
    QString lastFile;
    qint64 lastShown = -1;
    QObject::connect(&run, &UpdateRun::nowWorkChanged, [&] { ++news; });
    QObject::connect(&run, &UpdateRun::fileStarted, [&](const QString &remote, qint64) {
        ++news;
        lastFile = remote;
    });
    QObject::connect(&run, &UpdateRun::FTPWork, [&](qint64 totalDone, qint64 fileDone) {
        ++news;
        lastShown = totalDone + fileDone;
    });
    QElapsedTimer elapsed;
    elapsed.start();
    run.openDatabase();
    run.run();
    run.closeDatabase();
    const qint64 ticks = elapsed.elapsed() / 200 + 1;

    ASSERT_EQ(messages.size(), 3) << messages.join(u'\n').toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다."));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("/d2/f57.bin: the SHA-256 digest"))) << messages[1].toStdString();
    EXPECT_TRUE(messages[2].contains(QStringLiteral("/d0/f03.bin: the SHA-256 digest"))) << messages[2].toStdString();
    QStringList arrived;
    QDirIterator it(config.folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        arrived << it.next().mid(config.folder.size());
    arrived.sort();
    QStringList expected = served.keys();
    expected << ProgramFiles::mainProgram() << QStringLiteral("SHA256SUMS");
    expected.sort();
    EXPECT_EQ(arrived, expected); // and no temporary file
    for (auto file = served.begin(); file != served.end(); ++file) {
        const bool tampered = file.key() == QLatin1String("d0/f03.bin") || file.key() == QLatin1String("d2/f57.bin");
        EXPECT_EQ(readFile(config.folder + file.key()), tampered ? readFile(config.folder + ProgramFiles::mainProgram())
                                                                 : file.value())
            << file.key().toStdString();
    }
    // The window ends on the last file (the walk goes from the listing's end to its start) with
    // every byte counted, having heard of the run at most twice (file and bytes, or a name) in
    // each fifth of a second, and once more at the end.
    EXPECT_EQ(lastFile, QStringLiteral("/SHA256SUMS"));
    EXPECT_EQ(lastShown, total);
    EXPECT_LE(news, 2 * ticks + 2) << "in " << elapsed.elapsed() << " ms";
}

} // namespace
