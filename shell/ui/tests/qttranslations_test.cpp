/*
 * Tests that Qt's Korean catalogue loads and is used. The KoreanQt fixture installs it through
 * QtTranslations before each test and removes and deletes it afterwards, failing with the searched
 * folders when the file is missing. One test checks that standard dialog texts come out in Hangul,
 * the other that showMessage's box carries the program's title and a Korean OK button.
 */
#include "shell/ui/messages.h"
#include "shell/core/programfiles.h"
#include "shell/core/qttranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// Installs Qt's Korean catalogue for one test and takes it away again.
class KoreanQt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null translator means no catalogue was found in any search folder.
        translator = QtTranslations::install(QCoreApplication::instance());
        ASSERT_NE(translator, nullptr) << "qtbase_ko.qm not found in "
                                       << QtTranslations::searchFolders().join(", ").toStdString()
                                       << " (package qt6-translations-l10n)";
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, and translator is then still
        // null.
        if (translator) {
            // Removed from the application before it is deleted, so no dangling translator stays
            // installed.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QTranslator *translator = nullptr;
};

TEST_F(KoreanQt, StandardDialogTextsAreKorean)
{
    const struct {
        const char *context;
        const char *english;
    } texts[] = {
        {"QFileDialog", "Look in:"},
        {"QFileDialog", "File &name:"},
        {"QFileDialog", "Files of type:"},
        {"QFileDialog", "Save As"},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
        {"QPlatformTheme", "OK"},
        {"QPlatformTheme", "Cancel"},
        {"QPrintDialog", "Print"},
    };
    for (const auto &t : texts) {
        const QString korean = QCoreApplication::translate(t.context, t.english);
        // A translation must differ from the English source and contain at least one syllable from
        // the Hangul block U+AC00 to U+D7A3.
        EXPECT_NE(korean, QString::fromUtf8(t.english)) << t.context << ": " << t.english;
        EXPECT_TRUE(korean.contains(QRegularExpression(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"))))
            << korean.toStdString();
    }
}

TEST_F(KoreanQt, MessageBoxSaysOkInKoreanUnderTheProgramsTitle)
{
    QString title, button;
    // The zero-delay timer fires inside the modal loop of showMessage, reads the active modal box
    // and accepts it, letting showMessage return.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        // A box without buttons leaves button empty, so the check below fails instead of the test
        // crashing.
        if (!box->buttons().isEmpty())
            button = box->buttons().first()->text();
        box->accept();
    });
    showMessage(QStringLiteral("엑셀다운로드 완료"));
    EXPECT_EQ(title, ProgramFiles::applicationTitle());
    EXPECT_EQ(button, QStringLiteral("확인"));
}

} // namespace
