/*
 * GUI tests of TfrmMain, driven through its click methods and through real mouse and key events.
 * Each test gets a fresh main window built over default settings, with MakerHost pointed at a
 * closed local port. openUrl is replaced so pages are recorded rather than opened. The work
 * windows are reached through frmCallNumPrint, frmGanjiPrint, frmPriceInvest and frmInspection,
 * which become null once their window is freed. Settings::setInstance changes what later readers
 * see, so a test can change settings before a window reads them.
 */
#include "labels/callnumprintwindow.h"
#include "shell/ui/errorreport.h"
#include "slips/ganjiprintwindow.h"
#include "inspection/inspectionwindow.h"
#include "shell/mainbackground.h"
#include "shell/mainwindow.h"
#include "shell/ui/messages.h"
#include "pricesurvey/priceinvestwindow.h"
#include "worklists/printorderlist.h"
#include "shell/core/settings.h"
#include "worklists/worklistgrid.h"
#include "worklists/worklistmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <functional>
#include "testsupport/qtprinters.h"

namespace {

// The toolbar's work-window kinds: label, slip, price and inspection.
constexpr int kWorkWindows = 4;

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder with no Quenda.ini, so every value starts as the default.
        Settings s = Settings::load(QStringLiteral("/nonexistent"));
        s.set(Settings::Key::MakerHost,
              QStringLiteral("127.0.0.1:9")); // nothing listens: no traffic leaves the machine
        Settings::setInstance(s);
        // Built after setInstance, so the window reads the test's settings.
        main = std::make_unique<TfrmMain>();
        main->openUrl = [this](const QUrl &url) {
            opened << url;
            return true;
        };
    }
    void TearDown() override
    {
        // The window is destroyed first, while the test's settings are still in force.
        main.reset();
        Settings::setInstance(Settings::load(QStringLiteral("/nonexistent")));
    }

    QList<QMdiSubWindow *> frames() const { return main->workArea()->subWindowList(); }
    QStringList pressed() const
    {
        QStringList names;
        for (QToolButton *b : main->buttons())
            if (b->isChecked())
                names << b->objectName();
        return names;
    }
    // Three rounds of events, then deleteLater deletions are flushed explicitly, so a closed work
    // window is really freed before the test checks it.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<TfrmMain> main;
    QList<QUrl> opened;
};

TEST_F(MainWindowTest, CaptionAndToolbarCaptions)
{
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quenda 1.0 - 바코드 라벨, 청구기호 라벨, 정가조사, 검수"));
    QStringList captions;
    for (QToolButton *b : main->buttons())
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"Exit", "  라벨출력  ", "간지출력", "정가조사", "검수", "사용매뉴얼"}));
}

TEST_F(MainWindowTest, EachButtonOpensItsWindowOnceAndBringsItForward)
{
    main->spBtnlabelClick();
    ASSERT_EQ(frames().size(), 1);
    QPointer<TfrmCallNumPrint> label = frmCallNumPrint;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->windowTitle(), QStringLiteral("청구기호/표지라벨출력"));
    // A fresh grid has one row, so after this the label window holds two, which the repeat click
    // must keep.
    label->grid()->model()->addRow({QString(), QStringLiteral("kept")});

    main->spBtnslipClick();
    main->spBtnpriceClick();
    main->spBtnkumsuClick();
    EXPECT_EQ(frames().size(), kWorkWindows);
    EXPECT_TRUE(frmGanjiPrint && frmInspection);
    EXPECT_TRUE(frmPriceInvest);

    main->spBtnlabelClick();
    // The repeat click comes after all four windows are open; it must also make the label window
    // the active one.
    EXPECT_EQ(frames().size(), kWorkWindows) << "a second click creates no second window";
    EXPECT_EQ(frmCallNumPrint, label);
    EXPECT_EQ(label->grid()->rowCount(), 2) << "its work list stays as it was";
    EXPECT_EQ(main->workArea()->activeSubWindow()->widget(), label.data());
    for (QMdiSubWindow *f : frames()) {
        EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(f->isMaximized());
    }
}

TEST_F(MainWindowTest, ClosingFreesTheWindowAndTheNextClickMakesAFreshOne)
{
    main->spBtnlabelClick();
    QPointer<TfrmCallNumPrint> first = frmCallNumPrint;
    first->grid()->model()->addRow({QString(), QStringLiteral("row")});
    // Closing through the window's own button frees the frame; after settle the QPointer reads
    // null.
    first->closeButton()->click();
    settle();
    EXPECT_TRUE(first.isNull()) << "the window frees itself with its list";
    EXPECT_TRUE(frames().isEmpty());
    EXPECT_TRUE(pressed().isEmpty()) << "a closed window is not shown as pressed";

    main->spBtnlabelClick();
    ASSERT_TRUE(frmCallNumPrint);
    // One row, not two: the row added before closing went with the old window.
    EXPECT_EQ(frmCallNumPrint->grid()->rowCount(), 1) << "a fresh window has an empty list";
}

TEST_F(MainWindowTest, PressedStateFollowsTheLastClick)
{
    main->spBtnslipClick();
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("spBtnslip")});
    main->spBtnkumsuClick();
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("spBtnkumsu")});
    main->spBtnmenualClick();
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("spBtnmenual")});
    main->spBtnlabelClick();
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("spBtnlabel")});
    // A real click on a pressed button must not release it.
    main->button(QStringLiteral("spBtnlabel"))->click();
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("spBtnlabel")});
    EXPECT_FALSE(main->button(QStringLiteral("spBtnexit"))->isCheckable());
}

// The operator goes to another work window through the toolbar and comes back: the slip window's
// search key is the one chosen, and the next slip-number scan prints its slip.
TEST_F(MainWindowTest, TheSlipWindowKeepsItsSearchKeyAcrossOtherWorkWindows)
{
    // Each printed slip lands as a file in this folder, so a print is counted by the number of
    // files.
    QTemporaryDir pdfs;
    ASSERT_TRUE(pdfs.isValid());
    Settings s = Settings::instance();
    s.set(Settings::Key::PdfFolder, pdfs.path());
    Settings::setInstance(s);
    // Real mouse clicks and keyboard focus need the window shown and active.
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::mouseClick(main->button(QStringLiteral("spBtnslip")), Qt::LeftButton);
    ASSERT_TRUE(frmGanjiPrint);
    frmGanjiPrint->grid()->model()->appendRows(
        {{QStringLiteral("1"), QStringLiteral("9788992036320")}, {QStringLiteral("2"), QStringLiteral("9791185264035")}});
    frmGanjiPrint->printOrder()->setTicked(QStringLiteral("ISBN"), true);
    frmGanjiPrint->searchKey()->setCurrentIndex(frmGanjiPrint->searchKey()->findText(QStringLiteral("간지번호")));

    // Each other work window is opened and left in turn, then the slip window is brought back;
    // settle lets the focus changes and deferred events run.
    for (const char *other : {"spBtnkumsu", "spBtnprice", "spBtnlabel"}) {
        SCOPED_TRACE(other);
        QTest::mouseClick(main->button(QLatin1String(other)), Qt::LeftButton);
        settle();
        QTest::mouseClick(main->button(QStringLiteral("spBtnslip")), Qt::LeftButton);
        settle();
        EXPECT_EQ(frmGanjiPrint->searchKey()->currentText(), QStringLiteral("간지번호"));
    }
    const qsizetype before = QDir(pdfs.path()).entryList(QDir::Files).size();
    // The scanner types into whatever has the keyboard.
    ASSERT_TRUE(QApplication::focusWidget());
    // Keys go to whatever widget has focus, as a scanner's would; '2' then Return must print one
    // slip and leave focus in the slip window's search box.
    QTest::keyClick(QApplication::focusWidget(), '2');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), frmGanjiPrint->searchBox());
    EXPECT_EQ(QDir(pdfs.path()).entryList(QDir::Files).size(), before + 1) << "the slip of 간지번호 2 printed";
}

TEST_F(MainWindowTest, ManualOpensAFreshBrowserPageEachClick)
{
    for (int i = 0; i < 3; ++i)
        main->button(QStringLiteral("spBtnmenual"))->click();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("http://127.0.0.1:9/index.php/download/quenda/"));
}

TEST_F(MainWindowTest, ManualWithoutAHostIsReportedAndTheButtonStaysPressed)
{
    // The defaults leave MakerHost empty, so no valid URL is made and the click throws.
    Settings s = Settings::load(QStringLiteral("/nonexistent"));
    Settings::setInstance(s);
    MessageCapture capture;
    // runReported returns false for the thrown error, and the capture holds its one message.
    EXPECT_FALSE(runReported([this] { main->spBtnmenualClick(); }));
    EXPECT_EQ(capture.texts.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("spBtnmenual")});
}

TEST_F(MainWindowTest, BannerOnlyWhenTheMakersHostIsSet)
{
    main->show();
    EXPECT_TRUE(main->bannerShown());
    // Changed after main was shown; only the window shown afterwards reads the empty host and
    // hides its banner.
    Settings::setInstance(Settings::load(QStringLiteral("/nonexistent")));
    TfrmMain plain;
    plain.show();
    EXPECT_FALSE(plain.bannerShown());
}

TEST_F(MainWindowTest, ExitClosesWithWorkWindowsOpen)
{
    main->show();
    main->spBtnlabelClick();
    main->spBtnpriceClick();
    // The label and price windows hold nothing pending, so the close goes ahead without a
    // question.
    main->spBtnexitClick();
    EXPECT_FALSE(main->isVisible());
}

// A work window closed by its "창닫기" is no longer shown as pressed in the toolbar; another
// window's button stays as it was.
TEST_F(MainWindowTest, AWindowClosedByItsCloseButtonIsNoLongerPressed)
{
    main->show();
    // One row per work kind: its button's name, how to open it, and how to reach its window.
    const struct {
        const char *button;
        std::function<void()> open;
        std::function<QWidget *()> window;
    } kinds[] = {
        {"spBtnlabel", [this] { main->spBtnlabelClick(); }, [] { return frmCallNumPrint.data(); }},
        {"spBtnslip", [this] { main->spBtnslipClick(); }, [] { return frmGanjiPrint.data(); }},
        {"spBtnprice", [this] { main->spBtnpriceClick(); }, [] { return frmPriceInvest.data(); }},
        {"spBtnkumsu", [this] { main->spBtnkumsuClick(); }, [] { return frmInspection.data(); }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.button);
        kind.open();
        ASSERT_EQ(pressed(), QStringList{QString::fromLatin1(kind.button)});
        QWidget *window = kind.window();
        ASSERT_TRUE(window);
        // btnClose is each work window's own close button, found by object name.
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        settle();
        EXPECT_TRUE(pressed().isEmpty());
        EXPECT_TRUE(frames().isEmpty());
    }
    main->spBtnslipClick();
    main->spBtnkumsuClick();
    // The slip window closes while inspection is pressed; its destroyed handler unchecks only the
    // slip button, already unchecked, so inspection stays pressed.
    QTest::mouseClick(frmGanjiPrint->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    settle();
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("spBtnkumsu")});
}

// Ending the program while the inspection window waits for the service drops its scans: the
// operator is asked first, and a "no" keeps the program and the scans.
TEST_F(MainWindowTest, ExitWithScansWaitingForTheServiceAsksFirst)
{
    // Accepts connections and never replies, so the lookups stay pending.
    QTcpServer silent; // takes the lookups and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Settings s = Settings::instance();
    s.set(Settings::Key::ApiHost, QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    // A 60-second timeout keeps the scans waiting for the whole test.
    s.set(Settings::Key::LookupTimeoutSeconds, QStringLiteral("60"));
    Settings::setInstance(s);
    MessageCapture capture;
    main->show();
    main->spBtnkumsuClick();
    ASSERT_TRUE(frmInspection);
    frmInspection->grid()->model()->appendRows({{QStringLiteral("1"), QStringLiteral("9788992036320")}});
    frmInspection->setFieldTicked(QStringLiteral("순번"), true);
    for (const QString &scan : {QStringLiteral("9788992036320"), QStringLiteral("9788901095714")}) {
        QTest::keyClicks(frmInspection->scanBox(), scan);
        QTest::keyClick(frmInspection->scanBox(), Qt::Key_Return);
    }
    ASSERT_EQ(frmInspection->pendingScans(), 2);

    // The queued answer refuses the question, so closeEvent ignores the close and the window and
    // both scans remain.
    capture.questionAnswers << false;
    main->spBtnexitClick();
    EXPECT_EQ(capture.questions, QStringList{QStringLiteral("조회를 기다리는 스캔 2건이 있습니다. 닫을까요?")});
    EXPECT_TRUE(main->isVisible());
    ASSERT_TRUE(frmInspection);
    EXPECT_EQ(frmInspection->pendingScans(), 2);

    // The second question is answered yes, so the program closes; two questions were asked in all.
    capture.questionAnswers << true;
    main->spBtnexitClick();
    EXPECT_EQ(capture.questions.size(), 2);
    EXPECT_FALSE(main->isVisible());
}

} // namespace
