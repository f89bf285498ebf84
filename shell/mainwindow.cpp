/*
 * Builds the main window: a toolbar of six buttons, a hidden banner view beside them, and the
 * MainBackground work area as the central widget. The four work buttons go through openWorkWindow.
 * It keeps one window of each type in the work area, brings that window forward on a repeat click,
 * and unchecks its button when the window is destroyed. setPressed keeps at most one checkable
 * button checked. The banner loads on the first show for which MakerHost gives a valid URL.
 * Closing asks each WorkWindow whether it may close before the program quits.
 */
#include "mainwindow.h"

#include "bannerview.h"
#include "labels/callnumprintwindow.h"
#include "slips/ganjiprintwindow.h"
#include "inspection/inspectionwindow.h"
#include "mainbackground.h"
#include "shell/core/makerurl.h"
#include "pricesurvey/priceinvestwindow.h"
#include "shell/core/settings.h"
#include "worklists/workwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

namespace {

// Restores the cursor it found, also when the work in between throws.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each construction pairs with exactly one restore,
    // also during stack unwinding.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper lets the constructor register
// the icons before the first QIcon reads them.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent), ToolBar1(new QToolBar(this)), EmbeddedWB1(new BannerView(this)),
      m_workArea(new MainBackground(this))
{
    initIconResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quenda 1.0 - 바코드 라벨, 청구기호 라벨, 정가조사, 검수"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quenda.svg")));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);
    // The default opener; tests assign their own after construction.
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(64);
    ToolBar1->setIconSize(QSize(40, 40));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    spBtnexit = addButton(QStringLiteral("spBtnexit"), QStringLiteral("Exit"), QStringLiteral("exit"));
    spBtnlabel = addButton(QStringLiteral("spBtnlabel"), QStringLiteral("  라벨출력  "), QStringLiteral("label"));
    spBtnslip = addButton(QStringLiteral("spBtnslip"), QStringLiteral("간지출력"), QStringLiteral("slip"));
    spBtnprice = addButton(QStringLiteral("spBtnprice"), QStringLiteral("정가조사"), QStringLiteral("price"));
    spBtnkumsu = addButton(QStringLiteral("spBtnkumsu"), QStringLiteral("검수"), QStringLiteral("inspection"));
    spBtnmenual = addButton(QStringLiteral("spBtnmenual"), QStringLiteral("사용매뉴얼"), QStringLiteral("manual"));
    // Exit is the one button made uncheckable, so setPressed never marks it.
    spBtnexit->setCheckable(false);
    // At least 83 pixels, wider when the caption needs it.
    spBtnmenual->setFixedWidth(std::max(83, spBtnmenual->sizeHint().width()));

    auto *spacer = new QWidget(ToolBar1);
    spacer->setFixedWidth(8);
    ToolBar1->addWidget(spacer);
    EmbeddedWB1->setMinimumWidth(200);
    EmbeddedWB1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A widget added to a toolbar is shown and hidden through its action, so the banner stays
    // hidden here until FormShow finds a valid URL.
    m_bannerAction = ToolBar1->addWidget(EmbeddedWB1);
    m_bannerAction->setVisible(false);

    setCentralWidget(m_workArea);
    // 694 plus the 64-pixel toolbar height, leaving about 694 pixels for the work area.
    setGeometry(305, 133, 1288, 694 + 64);

    connect(spBtnexit, &QToolButton::clicked, this, &TfrmMain::spBtnexitClick);
    connect(spBtnlabel, &QToolButton::clicked, this, &TfrmMain::spBtnlabelClick);
    connect(spBtnslip, &QToolButton::clicked, this, &TfrmMain::spBtnslipClick);
    connect(spBtnprice, &QToolButton::clicked, this, &TfrmMain::spBtnpriceClick);
    connect(spBtnkumsu, &QToolButton::clicked, this, &TfrmMain::spBtnkumsuClick);
    connect(spBtnmenual, &QToolButton::clicked, this, &TfrmMain::spBtnmenualClick);
    connect(EmbeddedWB1, &BannerView::documentComplete, this, &TfrmMain::EmbeddedWB1DocumentComplete);
}

QToolButton *TfrmMain::addButton(const QString &name, const QString &caption, const QString &icon)
{
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // 63 high so the button fits the toolbar's fixed 64.
    b->setMinimumSize(83, 63);
    // Checkable so the button of the window in front shows as pressed; the constructor turns this
    // off again for Exit.
    b->setCheckable(true);
    b->setAutoRaise(true);
    ToolBar1->addWidget(b);
    return b;
}

// The toolbar order, which the tests' list of captions follows.
QList<QToolButton *> TfrmMain::buttons() const
{
    return {spBtnexit, spBtnlabel, spBtnslip, spBtnprice, spBtnkumsu, spBtnmenual};
}

// Linear search by object name; returns nullptr when no button has it.
QToolButton *TfrmMain::button(const QString &objectName) const
{
    for (QToolButton *b : buttons())
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

// A real click on a button that is already pressed first toggles it off inside Qt, then the
// clicked handler calls this and checks it again, so it stays pressed; a null argument unchecks
// all.
void TfrmMain::setPressed(QToolButton *pressed)
{
    for (QToolButton *b : buttons())
        if (b->isCheckable())
            b->setChecked(b == pressed);
}

template <typename Window>
void TfrmMain::openWorkWindow(QToolButton *button, QPointer<Window> &reference)
{
    setPressed(button);
    // A window is found by its type, so a repeat click shows the existing window with its state
    // instead of making another.
    for (QMdiSubWindow *frame : m_workArea->subWindowList()) {
        if (qobject_cast<Window *>(frame->widget())) {
            frame->showMaximized();
            m_workArea->setActiveSubWindow(frame);
            return;
        }
    }
    // Covers only the construction of a new window.
    BusyCursor cursor;
    auto *window = new Window;
    QMdiSubWindow *frame = m_workArea->addSubWindow(window, Qt::FramelessWindowHint);
    // The frame frees itself and its window on close, which nulls reference through QPointer and
    // emits destroyed.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // Closed by "창닫기": its button no longer shows it as the window in front.
    connect(window, &QObject::destroyed, button, [button] { button->setChecked(false); });
    reference = window;
    frame->showMaximized();
    m_workArea->setActiveSubWindow(frame);
}

void TfrmMain::spBtnexitClick() { close(); }
void TfrmMain::spBtnlabelClick() { openWorkWindow(spBtnlabel, frmCallNumPrint); }
void TfrmMain::spBtnslipClick() { openWorkWindow(spBtnslip, frmGanjiPrint); }
void TfrmMain::spBtnpriceClick() { openWorkWindow(spBtnprice, frmPriceInvest); }
void TfrmMain::spBtnkumsuClick() { openWorkWindow(spBtnkumsu, frmInspection); }

// The button is pressed before the checks, so it stays pressed when an exception reports a missing
// host or a browser that cannot be opened; the caller handles the exception.
void TfrmMain::spBtnmenualClick()
{
    setPressed(spBtnmenual);
    const QUrl url =
        makerUrl(Settings::instance().value(Settings::Key::MakerHost), QStringLiteral("/index.php/download/quenda/"));
    if (!url.isValid())
        throw std::runtime_error("사용매뉴얼 주소가 설정되지 않았습니다.");
    if (!openUrl(url))
        throw std::runtime_error("웹 브라우저를 열 수 없습니다.");
}

// Runs on every show; m_bannerLoaded stops a second load but is set only when the URL is valid, so
// without a valid one each show checks again and keeps the banner hidden.
void TfrmMain::FormShow()
{
    if (m_bannerLoaded)
        return;
    const QUrl url =
        makerUrl(Settings::instance().value(Settings::Key::MakerHost), QStringLiteral("/banner/index.php"));
    m_bannerAction->setVisible(url.isValid());
    if (!url.isValid())
        return;
    m_bannerLoaded = true;
    EmbeddedWB1->load(url);
}

bool TfrmMain::bannerShown() const { return m_bannerAction->isVisible(); }

void TfrmMain::EmbeddedWB1DocumentComplete()
{
    // Turns the scroll bars off once the page has loaded.
    EmbeddedWB1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EmbeddedWB1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A work window with work that ending would lose (scans the service has not answered yet)
    // asks first; the program goes on when the operator says no.
    for (QMdiSubWindow *frame : m_workArea->subWindowList()) {
        auto *window = qobject_cast<WorkWindow *>(frame->widget());
        // The first window that refuses stops the close; widgets that are not WorkWindows are
        // never asked.
        if (window && !window->mayClose()) {
            event->ignore();
            return;
        }
    }
    QApplication::processEvents();
    event->accept();
    // Accepting only closes this window; quit also ends the event loop.
    QApplication::quit();
}
