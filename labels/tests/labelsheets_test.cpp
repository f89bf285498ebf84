// The label window's spreadsheets: import after a MARC load, export read back, the help panel.
#include "worklists/busypanel.h"
#include "labels/callnumprintwindow.h"
#include "worklists/formathelppanel.h"
#include "marcbuilder.h"
#include "shell/ui/messages.h"
#include "workbook/sheetreader.h"
#include "worklists/worklistgrid.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"
#include "testsupport/hosttools.h"

namespace {

// Each test gets a fresh temporary folder, a MessageCapture and a new window. The capture collects
// the texts the window shows and the file requests it makes, and it hands out the file answers
// queued in fileAnswers.
class LabelSheetsTest : public ::testing::Test
{
protected:
    // Reads every row of a saved workbook with SheetReader; the callback returns true to keep
    // reading. A failed read fails the test and reports the reader's error text.
    QList<QStringList> readBack(const QString &path)
    {
        QList<QStringList> rows;
        SheetReader reader;
        EXPECT_TRUE(reader.readFile(path, [&](int, const QStringList &cells) {
            rows << cells;
            return true;
        })) << reader.errorString().toStdString();
        return rows;
    }

    QTemporaryDir dir;
    MessageCapture messages;
    TfrmCallNumPrint window;
};

TEST_F(LabelSheetsTest, ImportAfterAMarcLoadAppendsNumberedUntickedRows)
{
    // The three test books are encoded in code page 949 and written out as one MARC file. Loading
    // it first means the imported sheet has to go after rows that are already there.
    QByteArray marc;
    for (const auto &fields : testmarc::threeBooks())
        marc += testmarc::bytesRecord(fields, CodePage(949));
    const QString marcPath = dir.filePath(QStringLiteral("b.mrc"));
    QFile f(marcPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(marc);
    f.close();
    ASSERT_TRUE(window.loadMarcFile(marcPath));

    const int added = window.importSheet(QStringLiteral(QUENDA_SOURCE_DIR "/examples/label_worklist.xls"));
    EXPECT_EQ(added, 12);
    // 16 rows in all against 12 imported: the rows from the MARC load stay ahead of the imported
    // ones.
    EXPECT_EQ(window.grid()->rowCount(), 16);
    EXPECT_EQ(window.grid()->cell(4, TfrmCallNumPrint::ColNo), QStringLiteral("4"));
    EXPECT_EQ(window.grid()->cell(4, TfrmCallNumPrint::ColIsbn), QStringLiteral("9788936433598"));
    EXPECT_EQ(window.grid()->cell(4, TfrmCallNumPrint::ColRegNo), QStringLiteral("EM0000012345"));
    // Row 1 holds the first MARC book, whose registration number happens to match the first
    // imported row's.
    EXPECT_EQ(window.grid()->cell(1, TfrmCallNumPrint::ColRegNo), QStringLiteral("EM0000012345")) << "MARC rows stay";
    // Imported rows come in unticked.
    EXPECT_FALSE(window.grid()->isChecked(4));
    EXPECT_EQ(window.sheetCountLabel()->text(), QStringLiteral("총 12 건 "));
    // Only the sheet count label reflects the import.
    EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("총 3 건 ")) << "the MARC count is not touched";
    EXPECT_FALSE(window.noticePanel()->isVisible());
    // No message may be shown; on failure the captured texts are printed joined by '|'.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
}

TEST_F(LabelSheetsTest, ExportWritesColumnsNoToRegistrationWithIsbnAsText)
{
    ASSERT_EQ(window.importSheet(QStringLiteral(QUENDA_SOURCE_DIR "/examples/label_worklist.xlsx")), 12);
    // The same 12 rows are exported once in each workbook format and read back each time.
    for (const char *name : {"list.xls", "list.xlsx"}) {
        messages.texts.clear();
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(window.exportSheet(path));
        EXPECT_EQ(messages.texts, QStringList{"엑셀다운로드 완료"});
        const QList<QStringList> rows = readBack(path);
        // 13 rows: one header row and the 12 imported rows.
        ASSERT_EQ(rows.size(), 13) << name;
        EXPECT_EQ(rows[0].value(0), QStringLiteral("No"));
        // Column 10, the eleventh and last, is the registration number.
        EXPECT_EQ(rows[0].value(10), QStringLiteral("등록번호(049$l)"));
        EXPECT_EQ(rows[1].value(1), QStringLiteral("9788936433598"));
        EXPECT_EQ(rows[1].value(2), QStringLiteral("아몬드"));
    }
    // An independent reader sees the ISBN as a text cell and the number column as numbers.
    HostProcess py;
    // xlrd reports cell types as numbers, 1 for text and 2 for a number. It is given the .xls file
    // and checks the ISBN cell (1,1) and the No cell (1,0).
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import xlrd,sys; s=xlrd.open_workbook(sys.argv[1]).sheet_by_name('ResultSheet'); "
                             "print(s.cell(1,1).ctype, s.cell(1,0).ctype)"),
              hostPath(dir.filePath(QStringLiteral("list.xls")))});
    // The check waits up to 30 s for Python to finish.
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("1 2")) << "text, number";
}

TEST_F(LabelSheetsTest, SavingIntoAnExistingWorkbookAsksNothingAndPutsTheNewRowsOnTop)
{
    ASSERT_EQ(window.importSheet(QStringLiteral(QUENDA_SOURCE_DIR "/examples/label_worklist.xls")), 12);
    const QString path = dir.filePath(QStringLiteral("saved.xls"));
    // One answer is queued per save dialog, both with the same path, so the second save writes
    // into the workbook the first one created.
    messages.fileAnswers << path << path;
    window.Button4Click();
    // Changing row 1's title between the saves makes the second save's rows recognisable in the
    // file.
    window.grid()->setCell(1, TfrmCallNumPrint::ColTitle, QStringLiteral("두 번째 저장"));
    window.Button4Click();

    ASSERT_EQ(messages.fileRequests.size(), 2);
    for (const FileRequest &request : messages.fileRequests) {
        EXPECT_EQ(request.kind, FileRequest::Kind::Save);
        EXPECT_FALSE(request.confirmOverwrite) << "the workbook is extended, so the dialog asks nothing";
    }
    EXPECT_EQ(messages.texts, (QStringList{"엑셀다운로드 완료", "엑셀다운로드 완료"}));
    const QList<QStringList> rows = readBack(path);
    // 26 rows are two blocks of a header and 12 rows: the second save's block fills rows 0–12 and
    // the first save's header sits at row 13.
    ASSERT_EQ(rows.size(), 26);
    EXPECT_EQ(rows[1].value(2), QStringLiteral("두 번째 저장")) << "the second save's rows come first";
    EXPECT_EQ(rows[13].value(0), QStringLiteral("No"));
    EXPECT_EQ(rows[14].value(2), QStringLiteral("아몬드")) << "the first save's rows follow below";
    EXPECT_FALSE(window.noticePanel()->isVisible());
    // After saving, the notice panel is hidden again and still carries its default processing
    // caption.
    EXPECT_EQ(window.noticePanel()->caption(), QStringLiteral("처리중입니다.....")) << "the panel keeps its own text";
}

TEST_F(LabelSheetsTest, FormatHelpShowsTheWindowsTitles)
{
    // The window is sized and shown because a child widget counts as visible only while its window
    // is shown.
    window.resize(1200, 700);
    window.show();
    FormatHelpPanel *help = window.formatHelp();
    EXPECT_FALSE(help->isVisible());
    // Button8Click toggles the help panel: the first call shows it and the second hides it.
    window.Button8Click();
    EXPECT_TRUE(help->isVisible());
    // The sample grid has the same 11 columns as the export, from No to the registration number,
    // with 4 sample rows.
    EXPECT_EQ(help->sampleGrid()->columnCount(), 11);
    EXPECT_EQ(help->sampleGrid()->rowCount(), 4);
    EXPECT_EQ(help->sampleGrid()->horizontalHeaderItem(0)->text(), QStringLiteral("No"));
    EXPECT_TRUE(help->notes().join('\n').contains(QStringLiteral("항목의 순서는 반드시 동일하게 맞춰주십시오.")));
    window.Button8Click();
    EXPECT_FALSE(help->isVisible());
}

} // namespace
