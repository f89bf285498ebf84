#include "shell/ui/messages.h"
#include "shell/core/recentfolders.h"
#include "testsupport/smalldisk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(RecentFolders, KindsFollowTheDialogFilters)
{
    const struct {
        const char *filter;
        const char *kind;
    } cases[] = {
        {"MRC|*.mrc|ALL|*.*", "marc"},
        {"Excel|*.xls;*.xlsx", "workbook"},
        {"Excel|*.xlsx,*.xls", "workbook"},
        {"Excel (*.xlsx *.xls)", "workbook"},
        {"ETI|*.eti", "template"},
        {"PDF|*.pdf", "pdf"},
        {"ALL|*.*", "files"},
        {"", "files"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecentFolders::kindOfFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.kind)) << c.filter;
}

TEST(RecentFolders, EachKindStartsWhereItsLastFileWasChosen)
{
    // The store is the user's configuration, which the test main points at a test folder.
    EXPECT_FALSE(RecentFolders::storePath().contains(QStringLiteral("Quenda.ini")));
    QFile::remove(RecentFolders::storePath());
    QTemporaryDir dir;
    const QString marcFolder = dir.filePath(QStringLiteral("반입 MARC"));
    const QString bookFolder = dir.filePath(QStringLiteral("books"));
    QDir().mkpath(marcFolder);
    QDir().mkpath(bookFolder);

    MessageCapture capture;
    capture.fileAnswers << marcFolder + QStringLiteral("/a.mrc") << bookFolder + QStringLiteral("/list.xls")
                        << QString();
    askOpenFileName(QString(), QStringLiteral("MRC|*.mrc|ALL|*.*"));
    askSaveFileName(QString(), QStringLiteral("Excel|*.xlsx,*.xls"));
    askOpenFileName(QString(), QStringLiteral("MRC|*.mrc|ALL|*.*")); // cancelled: remembers nothing
    askOpenFileName(QString(), QStringLiteral("Excel|*.xls;*.xlsx"));
    ASSERT_EQ(capture.fileRequests.size(), 4);
    EXPECT_EQ(capture.fileRequests[0].directory, QString()) << "nothing remembered yet";
    EXPECT_EQ(capture.fileRequests[2].directory, marcFolder);
    EXPECT_EQ(capture.fileRequests[3].directory, bookFolder) << "the workbook kind has a folder of its own";

    // Across sessions: a fresh reader of the store sees the same folders.
    QSettings stored(RecentFolders::storePath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("RecentFolders/marc")).toString(), marcFolder);

    // A folder that has gone since is not offered.
    QDir(marcFolder).removeRecursively();
    EXPECT_EQ(RecentFolders::folder(QStringLiteral("marc")), QString());
}

// The store on a disk that has filled up: the new folder is not kept, the earlier ones are.
TEST(RecentFolders, AStoreThatCannotBeSavedKeepsTheEarlierFolders)
{
    SmallDisk disk;
    REQUIRE_SMALL_DISK(disk);
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("반입, \"MARC\" 폴더"));
    const QString later = dir.filePath(QStringLiteral("later"));
    QDir().mkpath(earlier);
    QDir().mkpath(later);
    const QString userScope = QFileInfo(QFileInfo(RecentFolders::storePath()).absolutePath()).absolutePath();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, disk.path());
    ASSERT_TRUE(RecentFolders::storePath().startsWith(disk.path())) << RecentFolders::storePath().toStdString();

    EXPECT_TRUE(RecentFolders::remember(QStringLiteral("marc"), earlier + QStringLiteral("/a.mrc")));
    EXPECT_TRUE(RecentFolders::remember(QStringLiteral("workbook"), earlier));
    disk.leaveFree(0);
    QString error;
    EXPECT_FALSE(RecentFolders::remember(QStringLiteral("marc"), later, &error));
    EXPECT_EQ(error, QStringLiteral("디스크 공간이 부족합니다"));
    EXPECT_EQ(RecentFolders::folder(QStringLiteral("marc")), earlier);
    EXPECT_EQ(RecentFolders::folder(QStringLiteral("workbook")), earlier);
    QSettings stored(RecentFolders::storePath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("RecentFolders/marc")).toString(), earlier);

    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userScope);
}

// Answers the save dialog with `path`, then records any question that follows and says yes to it.
struct SaveDialogDriver {
    QString path;
    QStringList questions;
    QTimer poll;

    void start()
    {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                questions << box->text();
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                // A dialog whose file list is still loading may ignore the first answer: answer
                // again every half second, and give up (the test then fails) rather than hang.
                if (!clock.isValid())
                    clock.start();
                if (clock.elapsed() > 30000) {
                    dialog->reject();
                    return;
                }
                if (answeredAt >= 0 && clock.elapsed() - answeredAt < 500)
                    return;
                answeredAt = clock.elapsed();
                // A completer list the typed name opened would take the answer's keys: close it.
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
                const QFileInfo target(path);
                dialog->setDirectory(target.absolutePath());
                dialog->selectFile(target.fileName());
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(target.fileName());
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            }
        });
        poll.start();
    }

private:
    QElapsedTimer clock;
    qint64 answeredAt = -1;
};

TEST(FileDialogs, ExtendingAnExistingFileAsksNoReplaceQuestion)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("list.xls"));
    touch(existing);
    // The real dialog, answered with an existing file: no question when the file is extended.
    SaveDialogDriver driver;
    driver.path = existing;
    driver.start();
    const QString chosen = askSaveFileName(QString(), QStringLiteral("Excel|*.xlsx,*.xls"), nullptr, SaveMode::Extend);
    EXPECT_EQ(QFileInfo(chosen).fileName(), QStringLiteral("list.xls"));
    EXPECT_EQ(driver.questions, QStringList()) << "the file is extended, not replaced: nothing to ask";

    // Which saves ask at all is decided by the request handed to the dialog.
    MessageCapture capture;
    askSaveFileName(QString(), QStringLiteral("Excel|*.xlsx,*.xls"), nullptr, SaveMode::Extend);
    askSaveFileName(QString(), QStringLiteral("Excel|*.xlsx,*.xls"), nullptr, SaveMode::Replace);
    ASSERT_EQ(capture.fileRequests.size(), 2);
    EXPECT_FALSE(capture.fileRequests[0].confirmOverwrite);
    EXPECT_TRUE(capture.fileRequests[1].confirmOverwrite) << "a save that replaces still asks";
}

} // namespace
