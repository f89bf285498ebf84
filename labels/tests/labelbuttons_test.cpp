// The label window's print buttons: their checks in order, the data set they fill, and the
// labels that come out (as PDF, since tests run without a display).
#include "labels/callnumprintwindow.h"
#include "labels/engine/labeldataset.h"
#include "shell/ui/messages.h"
#include "shell/core/settings.h"
#include "worklists/worklistgrid.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"
#include "testsupport/hosttools.h"

namespace {

// Each test gets PDFs written into its own temporary directory and templates read from the source
// tree's assets.
class LabelButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading from a path that does not exist gives settings that are then pointed at the
        // temporary PDF folder.
        Settings s = Settings::load(QStringLiteral("/nonexistent"));
        s.set(Settings::Key::PdfFolder, pdfDir.path());
        Settings::setInstance(s);
        window.setTemplateFolder(QStringLiteral(QUENDA_SOURCE_DIR "/assets/templates"));
    }
    // Installs fresh settings again, so no later test sees this fixture's PDF folder.
    void TearDown() override { Settings::setInstance(Settings::load(QStringLiteral("/nonexistent"))); }

    // Row i gets No i, class 813.i, author mark 김iㅇ, location 아동, and a registration number padded
    // to ten digits, e.g. EM0000000003.
    void addRows(int n)
    {
        for (int i = 1; i <= n; ++i)
            window.grid()->model()->addRow({QString(), QString::number(i), QStringLiteral("97889000000%1").arg(i),
                                            QStringLiteral("책 %1").arg(i), QString(), QString(),
                                            QStringLiteral("아동"), QStringLiteral("813.%1").arg(i),
                                            QStringLiteral("김%1ㅇ").arg(i), QString(), QStringLiteral("%1").arg(i),
                                            QStringLiteral("EM%1").arg(i, 10, 10, QLatin1Char('0'))});
    }
    QStringList pdfs() const { return QDir(pdfDir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files); }
    QString pdfText() const
    {
        HostProcess p;
        // Reads the first PDF listed; callers first check that exactly one exists.
        p.start(hostProgram(QStringLiteral("pdftotext")),
                {hostPath(QDir(pdfDir.path()).filePath(pdfs().value(0))), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir pdfDir;
    MessageCapture messages;
    TfrmCallNumPrint window;
};

TEST_F(LabelButtonsTest, CoverLabelChecksComeInOrder)
{
    window.Button5Click();
    window.libraryName()->setText(QStringLiteral("   "));
    window.Button5Click();
    window.libraryName()->setText(QStringLiteral("한빛초등학교"));
    window.Button5Click();
    addRows(2);
    window.Button5Click();
    // The library name is checked first, and blanks count as missing; then an empty list is
    // rejected, then a list with no ticked row.
    EXPECT_EQ(messages.texts,
              (QStringList{"기관명을 입력해주십시오.", "기관명을 입력해주십시오.", "출력할 데이터가 없습니다.",
                           "선택한 데이터가 없습니다."}));
    EXPECT_TRUE(pdfs().isEmpty());
}

TEST_F(LabelButtonsTest, SpineLabelsNeedOnlyATickedRow)
{
    window.Button6Click();
    // Unlike the cover button, this one does not ask for a library name.
    EXPECT_EQ(messages.texts, QStringList{"선택한 데이터가 없습니다."}) << "an empty list has no ticked row";
}

TEST_F(LabelButtonsTest, SettingsButtonsNeedATickedRow)
{
    window.Button2Click();
    addRows(2);
    window.Button3Click();
    // Button2 rejects an empty list and Button3 rejects unticked rows, both with the no-selection
    // message.
    EXPECT_EQ(messages.texts, (QStringList{"선택한 데이터가 없습니다.", "선택한 데이터가 없습니다."}));
}

TEST_F(LabelButtonsTest, TickedRowsFillTheDataSetInListOrderWithEdits)
{
    addRows(5);
    for (int r : {2, 3, 5})
        window.grid()->setChecked(r, true);
    // A cell edited in the grid is what reaches the data set.
    window.grid()->setCell(3, TfrmCallNumPrint::ColClass, QStringLiteral("999.9"));
    window.grid()->setCell(5, TfrmCallNumPrint::ColRegNo, QStringLiteral("EM12345678901234567890X"));
    window.libraryName()->setText(QStringLiteral("  한빛초 "));
    LabelDataSet dataSet;
    ASSERT_TRUE(window.FillLabelData(dataSet));
    ASSERT_EQ(dataSet.recordCount(), 3);
    EXPECT_EQ(dataSet.value(0, QStringLiteral("fld2")), QStringLiteral("813.2"));
    EXPECT_EQ(dataSet.value(1, QStringLiteral("fld2")), QStringLiteral("999.9"));
    EXPECT_EQ(dataSet.value(2, QStringLiteral("fld6")), QStringLiteral("EM123456789012345678")) << "cut to 20 bytes";
    EXPECT_EQ(dataSet.value(0, QStringLiteral("fld7")), QStringLiteral("  한빛초 ")) << "the name as typed";
    // fld1 carries the location column.
    EXPECT_EQ(dataSet.value(0, QStringLiteral("fld1")), QStringLiteral("아동"));
}

TEST_F(LabelButtonsTest, SpineLabelsOfTheTickedRowsComeOut)
{
    addRows(3);
    window.grid()->setChecked(1, true);
    // Rows 1 and 3 are ticked while row 2 is left unticked.
    window.grid()->setChecked(3, true);
    window.Button6Click();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    ASSERT_EQ(pdfs().size(), 1);
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("813.1")));
    EXPECT_TRUE(text.contains(QStringLiteral("813.3")));
    EXPECT_FALSE(text.contains(QStringLiteral("813.2"))) << "unticked rows print nothing";
}

TEST_F(LabelButtonsTest, UnreadableTemplateIsNamedAndNothingPrints)
{
    QTemporaryDir empty;
    window.setTemplateFolder(empty.path());
    addRows(1);
    window.grid()->setChecked(1, true);
    window.libraryName()->setText(QStringLiteral("한빛초등학교"));
    window.Button5Click();
    ASSERT_EQ(messages.texts.size(), 1);
    // The folder has no templates, so the cover button names the front template it could not read
    // and prints nothing.
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("frontLabel.eti")));
    EXPECT_TRUE(pdfs().isEmpty());
}

} // namespace
