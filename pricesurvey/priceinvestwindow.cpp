/*
 * Builds the price survey window and runs its job. The constructor lays out the top bar, the
 * notice, the grid with a progress bar floating over it, and the format help. It wires SheetImport
 * to fill the grid and gives a ModelSurveyHost the grid model and the window's PageLoader. Start
 * creates a shared SurveyControl and a TkyoboText_Thread over that host; pause, resume and stop go
 * through the control, while the host's onProgress and onFinish callbacks move the gauge and bring
 * the window back to Idle. setState alone decides which job buttons are enabled, and stopWorker
 * runs before the window or its loader goes away.
 */
#include "priceinvestwindow.h"

#include "pricesurvey/core/bookstorepages.h"
#include "pricesurvey/core/kyobotextthread.h"
#include "pricesurvey/core/siteprofile.h"
#include "pricesurvey/core/surveycontrol.h"
#include "pricesurvey/core/surveylist.h"
#include "shell/ui/errorreport.h"
#include "worklists/formathelppanel.h"
#include "shell/ui/messages.h"
#include "modelsurveyhost.h"
#include "net/pageloader.h"
#include "shell/core/settings.h"
#include "worklists/sheetexport.h"
#include "worklists/sheetimport.h"
#include "worklists/worklistgrid.h"
#include "worklists/worklistmodel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

QPointer<TfrmPriceInvest> frmPriceInvest;

namespace {

// Read anew at each call, so a changed bookstore host setting applies to the next Start and the
// next VIEW click.
QString bookstoreHost() { return Settings::instance().value(Settings::Key::BookstoreHost); }

// A web page on the host of the book-information service (ApiHost without its port), where the
// service's links lead.
bool isServiceShopAddress(const QUrl &url)
{
    const QString apiHost = Settings::instance().value(Settings::Key::ApiHost).trimmed();
    const QUrl service(QStringLiteral("http://") + apiHost, QUrl::StrictMode);
    // An empty ApiHost leaves the service URL without a host, so nothing matches. Beyond the
    // case-insensitive host match, only http or https links without a user part pass.
    return url.isValid() && service.isValid() && !service.host().isEmpty() &&
        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
        url.host().compare(service.host(), Qt::CaseInsensitive) == 0 && url.userInfo().isEmpty();
}

} // namespace

void TfrmPriceInvest::setupModel(WorkListModel *model)
{
    model->setColumns(SurveyList::columnTitles());
    model->setCheckColumn(true);
    model->setTextHidden(0); // the detail link, kept with the row
    // A column whose SurveyList background is invalid keeps the model's default.
    for (int c = 0; c < SurveyList::ColumnCount; ++c) {
        model->setColumnAlignment(c, SurveyList::columnAlignment(c));
        if (SurveyList::columnBackground(c).isValid())
            model->setColumnBackground(c, SurveyList::columnBackground(c));
    }
    // The VIEW buttons' clicks reach AdvColumnGrid1ButtonClick through the grid's
    // cellButtonClicked signal.
    model->setButtonColumn(SurveyList::ViewColumn, QStringLiteral("VIEW"));
    model->setColumnBorder(SurveyList::ViewColumn, SurveyList::viewBorder());
}

SheetExport::Settings TfrmPriceInvest::exportSettings()
{
    SheetExport::Settings s;
    // Columns before FirstSavedColumn, including the tick column with its hidden links, are not
    // written; the saved header starts at "순번".
    s.firstColumn = SurveyList::FirstSavedColumn;
    // Only the grid column decides; the other arguments are ignored. A true result writes the
    // column as text, so an ISBN such as 0012345678 keeps its leading zeros.
    s.exportColumnFormat = [](int gridColumn, int, int, int, const QString &) {
        return SurveyList::isTextColumn(gridColumn);
    };
    // Columns marked here are written as numbers shown with thousands separators, e.g. a price
    // "43,000" is saved as 43000 formatted #,##0.
    for (int c = 0; c < SurveyList::ColumnCount; ++c)
        if (SurveyList::isThousandsColumn(c))
            s.thousandsColumns << c;
    return s;
}

QString TfrmPriceInvest::noticeMarkup()
{
    // The tests compare this markup character for character, including the three spaces after
    // "도서명,".
    return QStringLiteral("<P align=\"center\">ISBN이 있을 경우엔 <FONT color=\"#FF0000\">ISBN</FONT>으로 검색하고, "
                          "없을 경우엔 <FONT color=\"#FF0000\">도서명,   저자, 출판사</FONT> 로 검색합니다.</P>");
}

// sGauge1 and Panel4 are children of the grid, so they sit over it, and placeProgressBar works in
// the grid's coordinates. m_openUrl opens the desktop browser until setUrlOpener replaces it.
TfrmPriceInvest::TfrmPriceInvest(QWidget *parent)
    : WorkWindow(QStringLiteral("정가조사"), parent), AdvColumnGrid1(new WorkListGrid(this)),
      btnFileOpen(makeButton(QStringLiteral("btnFileOpen"), QStringLiteral("파일 Open"), this)),
      Button3(makeButton(QStringLiteral("Button3"), QStringLiteral("엑셀파일형식?"), this)),
      Label1(new QLabel(SheetImport::countText(0), this)),
      btnStart(makeButton(QStringLiteral("btnStart"), QStringLiteral("시작"), this)),
      btnPause(makeButton(QStringLiteral("btnPause"), QStringLiteral("일시정지"), this)),
      btnResume(makeButton(QStringLiteral("btnResume"), QStringLiteral("재시작"), this)),
      btnStop(makeButton(QStringLiteral("btnStop"), QStringLiteral("작업중지"), this)), txtLabel(new QLabel(this)),
      cmbSource(new QComboBox(this)),
      btnClear(makeButton(QStringLiteral("btnClear"), QStringLiteral("Clear"), this)),
      btnExcelSave(makeButton(QStringLiteral("btnExcelSave"), QStringLiteral("엑셀저장"), this)),
      AdvPanel1(new QLabel(noticeMarkup(), this)), sGauge1(new QProgressBar(AdvColumnGrid1)),
      Panel4(new FormatHelpPanel(AdvColumnGrid1)), m_loader(new PageLoader(this)),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // Object names are how findChild and the tests locate these widgets.
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(90);
    txtLabel->setObjectName(QStringLiteral("txtLabel"));
    txtLabel->setAlignment(Qt::AlignCenter);
    txtLabel->setStyleSheet(QStringLiteral("color: #800000;"));
    txtLabel->setMinimumWidth(160);

    // The top bar: the import group, the survey group, then Clear and save; "창닫기" at the right edge.
    QGroupBox *sheet = makeGroup(QStringLiteral("엑셀파일 가져오기"), this);
    auto *sheetLayout = new QHBoxLayout(sheet);
    sheetLayout->addWidget(btnFileOpen);
    sheetLayout->addWidget(Button3);
    sheetLayout->addWidget(Label1);
    QGroupBox *survey = makeGroup(QStringLiteral("정가조사"), this);
    auto *surveyLayout = new QVBoxLayout(survey);
    auto *surveyButtons = new QHBoxLayout;
    for (QPushButton *b : {btnStart, btnPause, btnResume, btnStop})
        surveyButtons->addWidget(b);
    surveyLayout->addLayout(surveyButtons);
    surveyLayout->addWidget(txtLabel);
    QGroupBox *source = makeGroup(QStringLiteral("조사처"), this);
    auto *sourceLayout = new QHBoxLayout(source);
    cmbSource->setObjectName(QStringLiteral("cmbSource"));
    // Index 0 is the bookstore and index 1 the service; refreshSources and btnStartClick both rely
    // on this order.
    cmbSource->addItems({BookstoreSourceText, ServiceSourceText});
    sourceLayout->addWidget(cmbSource);
    // Inserting at 0 to 4 puts the five widgets in this order ahead of whatever topBar already
    // holds.
    topBar()->insertWidget(0, sheet);
    topBar()->insertWidget(1, source);
    topBar()->insertWidget(2, survey);
    topBar()->insertWidget(3, btnClear);
    topBar()->insertWidget(4, btnExcelSave);

    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setTextFormat(Qt::RichText);
    AdvPanel1->setAlignment(Qt::AlignCenter);
    AdvPanel1->setFrameShape(QFrame::StyledPanel);
    AdvPanel1->setMinimumHeight(28);
    body()->addWidget(AdvPanel1);

    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    // The view gets its titles and widths here; setupModel then gives the model the same titles
    // with alignments, backgrounds and buttons.
    AdvColumnGrid1->setColumns(SurveyList::columnTitles(), SurveyList::columnWidths());
    setupModel(AdvColumnGrid1->model());
    AdvColumnGrid1->view()->verticalHeader()->hide();
    // Stretch factor 1 gives the grid all the spare height of the body.
    body()->addWidget(AdvColumnGrid1, 1);

    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->setFormat(QStringLiteral("%p%"));
    sGauge1->setAlignment(Qt::AlignCenter);
    // It stays hidden until Start shows it, though the import also uses it as its busy indicator.
    // The grid's resize and show events re-place it through eventFilter.
    sGauge1->hide();
    AdvColumnGrid1->installEventFilter(this);

    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->sampleGrid()->setObjectName(QStringLiteral("AdvStringGrid1"));
    Panel4->closeButton()->setObjectName(QStringLiteral("Button2"));
    // Drops column 0, the untitled tick column, so the sample starts at "순번" and has eleven
    // columns.
    const QStringList sampleTitles = SurveyList::columnTitles().mid(1);
    Panel4->setSampleColumns(sampleTitles);
    // Five Korean books as examples; 순번, year and quantity as the help has always shown them.
    const struct {
        const char *title, *author, *publisher, *year, *quantity;
    } books[] = {
        {"칼의 노래", "김훈", "문학동네", "2007", "2"},
        {"미생 1", "윤태호", "위즈덤하우스", "2014", "2"},
        {"엄마를 부탁해", "신경숙", "창비", "2009", "1"},
        {"도가니", "공지영", "창비", "2009", "1"},
        {"정의란 무엇인가", "마이클 샌델", "김영사", "2010", "3"},
    };
    QList<QStringList> examples;
    // examples.size() is read before the append, so "순번" runs 1 to 5. The ISBN and "정가" cells stay
    // empty, and the last three survey columns are left out.
    for (const auto &b : books)
        examples << QStringList{QString::number(examples.size() + 1),
                                QString(),
                                QString(),
                                QString::fromUtf8(b.title),
                                QString::fromUtf8(b.author),
                                QString::fromUtf8(b.publisher),
                                QString::fromUtf8(b.year),
                                QString::fromUtf8(b.quantity)};
    Panel4->setExampleRows(examples);
    // The required-title line names the first eight sample titles, "순번" through "수량".
    Panel4->setNotes({FormatHelpPanel::titleLine(sampleTitles.mid(0, 8)),
                      QStringLiteral("제일 뒤의 판매상태, 상세보기,검색결과 항목은 빼셔도 됩니다.")});

    // Import: sheet columns 1-6 into grid columns 1-6, each row unticked, appended after the last.
    m_import = new SheetImport(AdvColumnGrid1, this);
    m_import->setColumns(SurveyList::ImportedColumns, SurveyList::FirstImportedColumn);
    // Column 0 of each imported row is emptied, so no sheet text lands in the hidden slot that
    // VIEW reads as a link.
    m_import->setRowExtras([](QStringList &cells, int, int) { cells[0] = QString(); });
    // The count label shows the imported count through countText, and the progress bar serves as
    // the import's busy indicator.
    m_import->setCountLabel(Label1, &SheetImport::countText);
    m_import->setBusyIndicator(SheetImport::progressBar(sGauge1));

    // The host gets the window's m_loader, so the abortAll in stopWorker reaches the page loads
    // made through it.
    m_host = new ModelSurveyHost(AdvColumnGrid1->model(), m_loader, this);
    // row is the grid row just surveyed. With the range set at Start to 0..rowCount()-1, a list of
    // four books ends at value 4.
    m_host->onProgress = [this](int row) { sGauge1->setValue(row); };
    // The status comes from the worker, e.g. the completion or the error text; the bool is not
    // used.
    m_host->onFinish = [this](const QString &status, bool) {
        setState(State::Idle);
        sGauge1->hide();
        txtLabel->setText(status);
    };

    // The buttons have nothing to do with typing: a click on one leaves the keyboard where it was
    // (in the grid, where the operator corrects a cell).
    keepFocusOff(
        {btnFileOpen, Button3, cmbSource, btnStart, btnPause, btnResume, btnStop, btnClear, btnExcelSave, closeButton()});

    // Turns a member-function pointer into a slot that runs it inside runReported. Every button,
    // and any throw such as the failed browser launch in AdvColumnGrid1ButtonClick, goes through
    // that same path.
    const auto handler = [this](void (TfrmPriceInvest::*method)()) {
        return [this, method] { runReported([this, method] { (this->*method)(); }); };
    };
    connect(btnFileOpen, &QPushButton::clicked, this, handler(&TfrmPriceInvest::btnFileOpenClick));
    connect(Button3, &QPushButton::clicked, this, handler(&TfrmPriceInvest::Button3Click));
    connect(Panel4->closeButton(), &QPushButton::clicked, this, handler(&TfrmPriceInvest::Button2Click));
    connect(btnStart, &QPushButton::clicked, this, handler(&TfrmPriceInvest::btnStartClick));
    connect(btnPause, &QPushButton::clicked, this, handler(&TfrmPriceInvest::btnPauseClick));
    connect(btnResume, &QPushButton::clicked, this, handler(&TfrmPriceInvest::btnResumeClick));
    connect(btnStop, &QPushButton::clicked, this, handler(&TfrmPriceInvest::btnStopClick));
    connect(btnClear, &QPushButton::clicked, this, handler(&TfrmPriceInvest::btnClearClick));
    connect(btnExcelSave, &QPushButton::clicked, this, handler(&TfrmPriceInvest::btnExcelSaveClick));
    // The grid reports which cell's button was clicked; the handler ignores every column except
    // ViewColumn.
    connect(AdvColumnGrid1, &WorkListGrid::cellButtonClicked, this,
            [this](int row, int column) { runReported([=, this] { AdvColumnGrid1ButtonClick(row, column); }); });

    // FormCreate
    refreshSources();
    setState(State::Idle);
    // The profile itself is loaded again at each Start; here only its warning, if any, is shown
    // once at creation.
    QString warning;
    SiteProfile::installed(&warning);
    if (!warning.isEmpty())
        showMessage(warning, this);
}

TfrmPriceInvest::~TfrmPriceInvest()
{
    // The worker goes before the grid and the loaders it works through.
    stopWorker();
}

void TfrmPriceInvest::showEvent(QShowEvent *event)
{
    // Sources are checked again on each show, since the API key may have been set or cleared in
    // the settings while the window was hidden.
    WorkWindow::showEvent(event);
    refreshSources();
}

void TfrmPriceInvest::refreshSources()
{
    // A key made only of spaces counts as no key.
    const bool keySet = !Settings::instance().value(Settings::Key::ApiKey).trimmed().isEmpty();
    // A QComboBox's default model holds QStandardItems, which lets single entries be disabled.
    // With any other model nothing is disabled, and only the fallback to index 0 applies.
    auto *items = qobject_cast<QStandardItemModel *>(cmbSource->model());
    if (QStandardItem *service = items ? items->item(1) : nullptr) {
        service->setEnabled(keySet);
        service->setToolTip(keySet ? QString() : QStringLiteral("설정에 도서정보 API 키(ApiKey)가 없습니다."));
    }
    // Forcing index 0 also moves the selection off the service entry once its key has been
    // removed.
    if (!keySet)
        cmbSource->setCurrentIndex(0);
}

void TfrmPriceInvest::closeEvent(QCloseEvent *event)
{
    // The worker is stopped before the base class closes the window; the tests close windows that
    // delete themselves on close.
    stopWorker();
    WorkWindow::closeEvent(event);
}

// stopWorker clears m_worker at once, so after a stop this is false even while the released thread
// is still ending.
bool TfrmPriceInvest::workerRunning() const { return m_worker && m_worker->isRunning(); }

void TfrmPriceInvest::stopWorker()
{
    // With no worker, only the control is stopped. m_control is kept until the next Start replaces
    // it.
    if (m_control)
        m_control->stop();
    if (m_worker) {
        m_loader->abortAll();
        // A stopped worker reaches nothing of the window again and gives up a page it is parsing,
        // but it is not waited for here: its thread is released once it has ended.
        TkyoboText_Thread *worker = std::exchange(m_worker, nullptr);
        // The worker deletes itself once its thread finishes. If it has already finished, that
        // signal has gone past, so it is deleted here after wait() returns.
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        if (worker->isFinished()) {
            worker->wait(); // it has ended, or is just ending
            delete worker;
        }
    }
}

void TfrmPriceInvest::setState(State state)
{
    m_state = state;
    // Idle enables import, Start, Clear, save, the source box and closing; Running enables only
    // Pause and Stop; Paused only Resume and Stop. In the tests' button order (open, start, pause,
    // resume, stop, clear, save, close) these read 11000111, 00101000 and 00011000.
    const bool idle = state == State::Idle;
    btnFileOpen->setEnabled(idle);
    btnStart->setEnabled(idle);
    btnPause->setEnabled(state == State::Running);
    btnResume->setEnabled(state == State::Paused);
    btnStop->setEnabled(!idle);
    btnClear->setEnabled(idle);
    btnExcelSave->setEnabled(idle);
    cmbSource->setEnabled(idle);
    closeButton()->setEnabled(idle);
}

bool TfrmPriceInvest::eventFilter(QObject *watched, QEvent *event)
{
    // The gauge lives over the grid, so it is placed again whenever the grid is resized or shown.
    if (watched == AdvColumnGrid1 && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeProgressBar();
    return WorkWindow::eventFilter(watched, event);
}

void TfrmPriceInvest::placeProgressBar()
{
    // Across the grid, a little below its middle.
    const QRect area = AdvColumnGrid1->rect();
    const int height = 26;
    sGauge1->setGeometry(area.left() + 20, area.center().y() + 40, std::max(100, area.width() - 40), height);
}

void TfrmPriceInvest::btnFileOpenClick()
{
    // The bar is placed first because the import uses it as its busy indicator.
    placeProgressBar();
    m_import->run();
}

int TfrmPriceInvest::importSheet(const QString &path)
{
    placeProgressBar();
    return m_import->importFile(path);
}

void TfrmPriceInvest::Button3Click() { Panel4->toggle(); }

void TfrmPriceInvest::Button2Click() { Panel4->hide(); }

void TfrmPriceInvest::btnStartClick()
{
    // Ignored unless Idle, so a second click cannot create a second worker while one is running or
    // paused.
    if (m_state != State::Idle)
        return;
    // When no row is ticked nothing changes: the state stays Idle and the gauge stays hidden.
    if (AdvColumnGrid1->model()->checkedCount() == 0) {
        showMessage(QStringLiteral("최소한 1개는 선택하세요."), this);
        return;
    }
    // After a job that ended by itself, m_worker still points to its finished thread; stopWorker
    // deletes it here before the new worker is made.
    stopWorker(); // a stopped job's thread, if it has not been released yet
    placeProgressBar();
    // rowCount counts the title row, so the range runs from 0 to the last book row: four books
    // give 0..4.
    sGauge1->setRange(0, AdvColumnGrid1->rowCount() - 1);
    sGauge1->setValue(0);
    sGauge1->show();
    sGauge1->raise();
    // The state changes before the worker starts, so the buttons already show a running job when
    // it first reports.
    setState(State::Running);
    txtLabel->setText(QStringLiteral("정가조사 진행중..."));

    QString warning;
    SiteProfile profile = SiteProfile::installed(&warning);
    // The setting is in seconds, so 30 becomes 30000 ms for each page load.
    m_loader->setTimeoutMs(Settings::instance().intValue(Settings::Key::PageTimeoutSeconds) * 1000);
    // Each job gets a fresh control that the worker shares, so Pause, Resume and Stop reach only
    // this job.
    m_control = std::make_shared<SurveyControl>();
    m_worker = new TkyoboText_Thread(m_host, m_control, std::move(profile), bookstoreHost());
    // Checked again just before the choice is read, so a key removed since the window was shown
    // sends the job to the bookstore.
    refreshSources();
    m_worker->setSource(cmbSource->currentIndex() == 1 ? TkyoboText_Thread::Source::BookService
                                                       : TkyoboText_Thread::Source::Bookstore);
    m_worker->start();
}

void TfrmPriceInvest::btnPauseClick()
{
    if (m_state != State::Running)
        return;
    // The guard keeps a click in any other state from touching m_control; the buttons change
    // before the control hears of the pause.
    setState(State::Paused);
    txtLabel->setText(QStringLiteral("정가조사 일시정지!"));
    m_control->pause();
}

void TfrmPriceInvest::btnResumeClick()
{
    if (m_state != State::Paused)
        return;
    setState(State::Running);
    txtLabel->setText(QStringLiteral("정가조사 진행중..."));
    m_control->resume();
}

void TfrmPriceInvest::btnStopClick()
{
    if (m_state == State::Idle)
        return;
    // Idle and the stop text are set before stopWorker, which does not wait for the thread, so the
    // click returns at once even with a page in flight.
    setState(State::Idle);
    txtLabel->setText(QStringLiteral("정가조사 작업중지!!"));
    // The progress bar stays where the job stopped.
    stopWorker();
}

void TfrmPriceInvest::btnClearClick()
{
    // clearRows leaves the title row (rowCount 1 afterwards), and the count label keeps its last
    // text.
    if (m_state == State::Idle)
        AdvColumnGrid1->model()->clearRows();
}

// Asks for the file through a dialog; exportSheet writes to a given path with the same settings.
void TfrmPriceInvest::btnExcelSaveClick() { SheetExport::exportGrid(*AdvColumnGrid1, exportSettings(), this); }

bool TfrmPriceInvest::exportSheet(const QString &path)
{
    return SheetExport::exportGridTo(path, *AdvColumnGrid1, exportSettings());
}

void TfrmPriceInvest::btnCloseClick()
{
    // A close while a job is running or paused is refused.
    if (m_state == State::Idle)
        closeWindow();
}

void TfrmPriceInvest::AdvColumnGrid1ButtonClick(int row, int column)
{
    if (column != SurveyList::ViewColumn)
        return;
    // The link sits hidden in column 0. A row never surveyed, or one without a hit, has no link,
    // and the click does nothing.
    const QString link = BookstorePages::trimmed(AdvColumnGrid1->cell(row, 0));
    if (link.isEmpty())
        return;
    // The link came from a web page or the service's reply: only the bookstore's own pages, and
    // the pages of the service's shop, are opened.
    const QUrl url(link, QUrl::StrictMode);
    // A link to any other host or scheme, such as a file: link, is dropped without a message.
    if (!BookstorePages::isBookstoreAddress(url, bookstoreHost()) && !isServiceShopAddress(url))
        return;
    // The throw goes to runReported, which wraps every click handler.
    if (!m_openUrl(url))
        throw std::runtime_error("웹 브라우저를 열 수 없습니다.");
}
