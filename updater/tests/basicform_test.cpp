// The updater window in this process against the local update server: what its bars and labels
// show after a run with known sizes, and that a run and the closing step happen once.
#include "testsupport/updateserver.h"

#include "shell/ui/messages.h"
#include "shell/core/programfiles.h"
#include "updater/basicform.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

struct Window {
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');
    // The arguments of every start the window asks for; nothing is really started.
    QList<QStringList> starts;
    std::unique_ptr<TBasicFrm> form;

    Window(const VersionDatabase &db, const FtpMirror &mirror)
    {
        QFile program(folder + ProgramFiles::mainProgram());
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("QUENDA-FILE-VERSION:1.0.0.1\n");
        program.close();
        // The launcher only records and reports success, so the closing step's starts can be
        // counted.
        form = std::make_unique<TBasicFrm>(testUpdateConfig(db, mirror, folder), QStringLiteral("7319"),
                                           [this](const QString &, const QStringList &a, const QString &) {
                                               starts << a;
                                               return true;
                                           });
    }

    // Shows the window and waits until its closing step has run.
    bool runToEnd()
    {
        // The spy is made before the window is shown, so no emission of closed is missed; the wait
        // gives up after 60 seconds.
        QSignalSpy closed(form.get(), &TBasicFrm::closed);
        form->show();
        return closed.wait(60000);
    }

    template <typename T>
    T *child(const char *name) const
    {
        // Finds a child widget by its object name; null when there is none.
        return form->findChild<T *>(QLatin1String(name));
    }
};

class BasicFormTest : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_UPDATE_SERVER(); }
    MessageCapture messages;
};

TEST_F(BasicFormTest, TheBarsAndLabelsShowTheBytesOfTheRun)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("form-sizes"));
    mirror.put(QStringLiteral("a.bin"), QByteArray(1000, 'a'));
    mirror.put(QStringLiteral("b.bin"), QByteArray(2345, 'b'));
    Window w(db, mirror);
    EXPECT_EQ(w.form->windowTitle(), QStringLiteral("Quenda 자동업데이트..."));
    EXPECT_EQ(w.form->size(), QSize(375, 172));
    ASSERT_TRUE(w.runToEnd());

    // The listing is walked from its last entry to its first: b.bin, then a.bin.
    EXPECT_EQ(w.child<QProgressBar>("ProgressBar1")->maximum(), 3345);
    // The overall bar counts both files' bytes, 1000 + 2345 = 3345, while the file bar and its
    // label keep those of the last file, a.bin's 1000.
    EXPECT_EQ(w.child<QProgressBar>("ProgressBar1")->value(), 3345);
    EXPECT_EQ(w.child<QLabel>("TotalSize")->text(), QStringLiteral("3345 / 3345"));
    EXPECT_EQ(w.child<QProgressBar>("ProgressBar2")->maximum(), 1000);
    EXPECT_EQ(w.child<QProgressBar>("ProgressBar2")->value(), 1000);
    EXPECT_EQ(w.child<QLabel>("DownSize")->text(), QStringLiteral("1000 / 1000"));
    // The current-file label shows the server path with its leading slash.
    EXPECT_EQ(w.child<QLabel>("Nowwork")->text(), QStringLiteral("/a.bin"));
    EXPECT_EQ(w.child<QLineEdit>("edWorkLB")->text(), QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다.")});
    // The mirror has no main program, so no .temp takes its place and the token goes without "ok".
    EXPECT_EQ(w.starts, QList<QStringList>{{QStringLiteral("7319")}});
}

TEST_F(BasicFormTest, AFailedFileLeavesTheOverallBarShort)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("form-short"));
    mirror.put(QStringLiteral("a.bin"), QByteArray(1000, 'a'));
    mirror.put(QStringLiteral("b.bin"), QByteArray(2345, 'b'));
    mirror.denyTransfers({QStringLiteral("b.bin")});
    Window w(db, mirror);
    ASSERT_TRUE(w.runToEnd());
    EXPECT_EQ(w.child<QProgressBar>("ProgressBar1")->maximum(), 3345);
    // b.bin is refused, so only a.bin's 1000 bytes reach the overall bar while its maximum stays
    // at both files' total.
    EXPECT_EQ(w.child<QProgressBar>("ProgressBar1")->value(), 1000);
    EXPECT_EQ(w.child<QLabel>("TotalSize")->text(), QStringLiteral("1000 / 3345"));
    ASSERT_EQ(messages.texts.size(), 2);
    // The first message announces the update; the second reports the failed file by its server
    // path.
    EXPECT_TRUE(messages.texts[1].startsWith(QStringLiteral("처리 실패!!!\r\n/b.bin: ")));
}

TEST_F(BasicFormTest, NoUpdateLeavesTheBarsEmptyAndSaysSo)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1001"));
    FtpMirror mirror(QStringLiteral("form-none"));
    mirror.put(QStringLiteral("a.bin"), QByteArray(10, 'a'));
    Window w(db, mirror);
    ASSERT_TRUE(w.runToEnd());
    EXPECT_EQ(w.child<QLineEdit>("edWorkLB")->text(), QStringLiteral("새롭게 업데이트 할 내용이 없습니다."));
    EXPECT_EQ(w.child<QProgressBar>("ProgressBar1")->value(), 0);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(BasicFormTest, ASecondActivationAndASecondCloseChangeNothing)
{
    VersionDatabase db;
    db.addRow(QStringLiteral("label"), QStringLiteral("1002"));
    FtpMirror mirror(QStringLiteral("form-once"));
    mirror.put(QStringLiteral("a.bin"), QByteArray(100, 'a'));
    Window w(db, mirror);
    QSignalSpy closed(w.form.get(), &TBasicFrm::closed);
    w.form->show();
    // Lets the event loop run, so the run started by showing is under way before the second
    // activation.
    QTest::qWait(1);
    w.form->FormActivate();
    // bWork is still set: the run under way is the only one.
    EXPECT_TRUE(w.form->bWork);
    // Closed by hand while the run goes on: the run stops, then the closing step runs once.
    w.form->close();
    w.form->FormActivate();
    ASSERT_TRUE(closed.wait(60000));
    w.form->close();
    QTest::qWait(50);
    // One closed signal and one start, despite the second close and the activation after the
    // first.
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(w.starts.size(), 1);
}

} // namespace
