#include "inspectionwindow.h"

#include "inspection/core/booklookup.h"
#include "inspection/core/inspectionscan.h"
#include "inspection/core/inspectionslip.h"
#include "inspection/core/itemlookuprequest.h"
#include "inspectionsummarypanel.h"
#include "shell/ui/errorreport.h"
#include "shell/ui/messages.h"
#include "worklists/printorderlist.h"
#include "slips/core/slipprinter.h"
#include "worklists/busypanel.h"
#include "worklists/formathelppanel.h"
#include "worklists/sheetimport.h"
#include "worklists/worklistgrid.h"
#include "worklists/worklistmodel.h"

#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <stdexcept>

QPointer<TfrmInspection> frmInspection;

namespace {

constexpr int FieldColumnWidth = 185;
const QColor kOlive(0x80, 0x80, 0x00);

} // namespace

QStringList TfrmInspection::fieldNames() { return InspectionSlip::fieldNames(); }

QList<QStringList> TfrmInspection::exampleRows()
{
    return {
        {QStringLiteral("1"), QStringLiteral("9788992036320"), QStringLiteral("도시탐험가들"),
         QStringLiteral("제프 채프먼 지음"), QStringLiteral("비채"), QStringLiteral("2007")},
        {QStringLiteral("2"), QStringLiteral("9791185264035"), QStringLiteral("수도원에 간 CEO"),
         QStringLiteral("안셀름 그륀"), QStringLiteral("다반"), QStringLiteral("2014")},
        {QStringLiteral("3"), QStringLiteral("9788901095714"), QStringLiteral("로쟈의 인문학 서재"),
         QStringLiteral("이현우 지음"), QStringLiteral("웅진씽크빅"), QStringLiteral("2009")},
        {QStringLiteral("4"), QStringLiteral("9788901103044"), QStringLiteral("슈퍼 괴짜경제학"),
         QStringLiteral("스티븐 레빗"), QStringLiteral("웅진씽크빅"), QStringLiteral("2009")},
        {QStringLiteral("5"), QStringLiteral("9788901114996"), QStringLiteral("보수는 어떻게 지배하는가"),
         QStringLiteral("토마스 프랭크 지음"), QStringLiteral("웅진씽크빅"), QStringLiteral("2010")},
    };
}

void TfrmInspection::setupGrid(WorkListGrid *grid)
{
    grid->setColumns(InspectionList::columnTitles(), InspectionList::columnWidths());
    for (int c = 0; c < InspectionList::ColumnCount; ++c)
        grid->model()->setColumnAlignment(
            c, InspectionList::isCentred(c) ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter);
}

bool TfrmInspection::AdvGridExcelIO1ExportColumnFormat(int gridColumn, int, int, int, const QString &)
{
    return InspectionList::isTextColumn(gridColumn);
}

SheetExport::Settings TfrmInspection::exportSettings()
{
    SheetExport::Settings settings;
    settings.firstColumn = InspectionList::ColNo;
    settings.lastColumn = InspectionList::ColYear;
    settings.exportColumnFormat = &TfrmInspection::AdvGridExcelIO1ExportColumnFormat;
    return settings;
}

TfrmInspection::TfrmInspection(QWidget *parent)
    : WorkWindow(QStringLiteral("검수"), parent), AdvColumnGrid1(new WorkListGrid(this)),
      m_rows(AdvColumnGrid1->model()), m_list(&m_rows),
      btnFileOpen(makeButton(QStringLiteral("btnFileOpen"), QStringLiteral("파일 Open"), this)),
      Button3(makeButton(QStringLiteral("Button3"), QStringLiteral("엑셀파일형식?"), this)),
      Label1(new QLabel(SheetImport::countText(0), this)), Label2(new QLabel(QStringLiteral("ISBN"), this)),
      txtISBN(new QLineEdit(this)), btnRe(makeButton(QStringLiteral("btnRe"), QStringLiteral("재검수"), this)),
      btnClear(makeButton(QStringLiteral("btnClear"), QStringLiteral("Clear"), this)),
      Button1(makeButton(QStringLiteral("Button1"), QStringLiteral("엑셀저장"), this)),
      btnResult(makeButton(QStringLiteral("btnResult"), QStringLiteral("검수결과"), this)), m_summaryPanel(nullptr),
      m_printOrder(new PrintOrderList(fieldNames(), kOlive, this)), Panel4(nullptr), m_import(nullptr),
      m_lookup(new BookLookup(this))
{
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setMinimumWidth(90);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtISBN->setObjectName(QStringLiteral("txtISBN"));
    txtISBN->setMinimumWidth(200);
    QFont bold = btnClear->font();
    bold.setBold(true);
    btnClear->setFont(bold);

    // The top bar: import, scan, re-inspect, clear, save; "창닫기" stays at the right edge.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("buttonPanel"));
    auto *groups = new QHBoxLayout(bar);
    groups->setContentsMargins(0, 0, 0, 0);
    QGroupBox *import = makeGroup(QStringLiteral("엑셀파일 가져오기"), bar);
    auto *importLayout = new QHBoxLayout(import);
    importLayout->addWidget(btnFileOpen);
    importLayout->addWidget(Label1);
    importLayout->addWidget(Button3);
    groups->addWidget(import);
    QGroupBox *scan = makeGroup(QStringLiteral("검수출력"), bar);
    auto *scanLayout = new QHBoxLayout(scan);
    scanLayout->addWidget(Label2);
    scanLayout->addWidget(txtISBN);
    groups->addWidget(scan);
    groups->addWidget(btnRe);
    groups->addWidget(btnClear);
    groups->addWidget(Button1);
    groups->addWidget(btnResult);
    groups->addStretch();
    topBar()->insertWidget(0, bar, 1);

    // Below: the print order list in a column on the left, the inspection list beside it.
    QGroupBox *fields = makeGroup(QStringLiteral("출력항목 및 순서"), this);
    fields->setFixedWidth(FieldColumnWidth);
    auto *fieldsLayout = new QHBoxLayout(fields);
    fieldsLayout->addWidget(m_printOrder);
    auto *lower = new QHBoxLayout;
    lower->addWidget(fields);
    lower->addWidget(AdvColumnGrid1, 1);
    body()->addLayout(lower, 1);

    // The inspection list.
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    setupGrid(AdvColumnGrid1);
    busyPanel()->setObjectName(QStringLiteral("Panel3"));
    busyPanel()->setStyleSheet(QStringLiteral("QFrame#Panel3 { background: white; }"));
    busyPanel()->setCaption(QStringLiteral("처리중입니다..."));

    // Buttons leave the keyboard in the scan box; a stray scan in the list edits no cell.
    keepFocusOff({btnFileOpen, Button3, btnRe, btnClear, Button1, btnResult, closeButton()});
    makeScanSafe(AdvColumnGrid1);

    m_import = new SheetImport(AdvColumnGrid1, this);
    m_import->setColumns(InspectionList::ColumnCount, InspectionList::ColNo);
    // An import appends: the count is of all the rows the list now holds.
    m_import->setCountLabel(Label1, [this](int) { return SheetImport::countText(AdvColumnGrid1->rowCount() - 1); });
    m_import->setBusyIndicator(SheetImport::panel(busyPanel()));

    Panel4 = new FormatHelpPanel(AdvColumnGrid1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->sampleGrid()->setObjectName(QStringLiteral("AdvStringGrid1"));
    Panel4->closeButton()->setObjectName(QStringLiteral("Button2"));
    Panel4->setSampleColumns(InspectionList::columnTitles());
    Panel4->setExampleRows(exampleRows());
    Panel4->setNotes(
        {QStringLiteral("타이틀 이름이 반드시 있어야 합니다. \"순번\",\"ISBN\",\"도서명\"...\"출판년도\" ")});

    m_summaryPanel = new InspectionSummaryPanel(AdvColumnGrid1);

    // Every button leaves the window ready for the next scan, also after a dialog or a failure.
    const auto handler = [this](void (TfrmInspection::*method)()) {
        return [this, method] {
            showStatus(QString()); // what the last scan said is stale now
            runReported([this, method] { (this->*method)(); });
            refreshSummary();
            readyForScan();
        };
    };
    connect(btnFileOpen, &QPushButton::clicked, this, handler(&TfrmInspection::btnFileOpenClick));
    connect(Button3, &QPushButton::clicked, this, handler(&TfrmInspection::Button3Click));
    disconnect(Panel4->closeButton(), nullptr, Panel4, nullptr);
    connect(Panel4->closeButton(), &QPushButton::clicked, this, handler(&TfrmInspection::Button2Click));
    connect(btnRe, &QPushButton::clicked, this, handler(&TfrmInspection::btnReClick));
    connect(btnClear, &QPushButton::clicked, this, handler(&TfrmInspection::btnClearClick));
    connect(Button1, &QPushButton::clicked, this, handler(&TfrmInspection::Button1Click));
    connect(btnResult, &QPushButton::clicked, this, handler(&TfrmInspection::btnResultClick));
    connect(m_summaryPanel->saveButton(), &QPushButton::clicked, this, handler(&TfrmInspection::summarySaveClick));
    connect(m_summaryPanel->closeButton(), &QPushButton::clicked, this,
            handler(&TfrmInspection::summaryCloseClick));
    // SpinButton1's halves move the selected item (PrintOrderList::moveUp, moveDown).
    setScanBox(txtISBN, [this](int key) { txtISBNKeyDown(key); });
}

TfrmInspection::~TfrmInspection() = default;

QListWidget *TfrmInspection::printOrderList() const { return m_printOrder->list(); }
BusyPanel *TfrmInspection::busyPanel() const { return AdvColumnGrid1->busyPanel(); }

void TfrmInspection::showEvent(QShowEvent *event)
{
    WorkWindow::showEvent(event);
    FormShow();
}

void TfrmInspection::FormShow() { txtISBN->setFocus(); }

void TfrmInspection::btnCloseClick() { closeWindow(); }

bool TfrmInspection::mayClose()
{
    const int pending = pendingScans();
    return pending == 0 ||
        askYesNo(QStringLiteral("조회를 기다리는 스캔 %1건이 있습니다. 닫을까요?").arg(pending), this);
}

void TfrmInspection::btnFileOpenClick() { m_import->run(); }

int TfrmInspection::importSheet(const QString &path) { return m_import->importFile(path); }

void TfrmInspection::Button3Click() { Panel4->toggle(); }

void TfrmInspection::Button2Click()
{
    Panel4->hide();
    readyForScan();
}

// Both start the delivery's scanning over: the scans that matched nothing before go with the marks.
void TfrmInspection::btnReClick()
{
    m_list.unmarkAll();
    m_unmatched.clear();
}

void TfrmInspection::btnClearClick()
{
    m_list.clear();
    m_unmatched.clear();
    Label1->setText(SheetImport::countText(0)); // no count of rows that are gone
}

InspectionSummary TfrmInspection::summary() const { return InspectionSummary(m_rows, m_unmatched.scans()); }

void TfrmInspection::refreshSummary()
{
    if (m_summaryPanel->isVisible())
        m_summaryPanel->setSummary(summary());
}

void TfrmInspection::btnResultClick()
{
    if (m_summaryPanel->isVisible()) {
        m_summaryPanel->hide();
        return;
    }
    m_summaryPanel->setSummary(summary());
    m_summaryPanel->show();
}

void TfrmInspection::summaryCloseClick()
{
    m_summaryPanel->hide();
    readyForScan();
}

void TfrmInspection::summarySaveClick()
{
    // As "엑셀저장": an existing workbook gets the two sheets added, so nothing asks to replace it.
    const QString name = askSaveFileName(QString(), QStringLiteral("Excel|*.xlsx,*.xls"), this, SaveMode::Extend);
    if (!name.isEmpty())
        saveSummary(name);
}

// A save's outcome goes to the status line like a scan's: a message box would take the next scan.
bool TfrmInspection::saveSummary(const QString &path)
{
    QString notice;
    QString error;
    if (!summary().save(path, &error, &notice)) {
        showStatus(error.isEmpty() ? QStringLiteral("알 수 없는 오류가 발생했습니다.") : error);
        return false;
    }
    showStatus(SheetExport::doneText(notice), false);
    return true;
}

void TfrmInspection::Button1Click()
{
    SheetExport::exportGrid(*AdvColumnGrid1, exportSettings(), this, statusTeller());
}

bool TfrmInspection::exportSheet(const QString &path)
{
    return SheetExport::exportGridTo(path, *AdvColumnGrid1, exportSettings(), statusTeller());
}

QStringList TfrmInspection::tickedFields() const { return m_printOrder->tickedItems(); }

void TfrmInspection::setFieldTicked(const QString &field, bool ticked) { m_printOrder->setTicked(field, ticked); }

void TfrmInspection::SpinButton1UpClick() { m_printOrder->moveUp(); }
void TfrmInspection::SpinButton1DownClick() { m_printOrder->moveDown(); }

void TfrmInspection::txtISBNKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString scanned = txtISBN->text();
    if (m_lookupRunning) {
        // The service is still answering the last scan: this one waits its turn, and the box is
        // free for the next.
        if (!ItemLookupRequest::trimScan(scanned).isEmpty()) {
            m_waiting.append(scanned);
            txtISBN->clear();
            showLookupState();
        }
        return;
    }
    startScan(scanned);
}

void TfrmInspection::startScan(const QString &scanned)
{
    if (const std::optional<InspectionScan> early = InspectionScan::refused(m_list, !tickedFields().isEmpty())) {
        finishScan(*early, scanned);
        return;
    }
    // Every other window, and this one's buttons, stay usable while the service answers; only
    // the scans wait, in the order they came.
    m_lookupRunning = true;
    txtISBN->clear();
    showLookupState();
    m_lookup->LookupBook(ItemLookupRequest::trimScan(scanned), [this, scanned](const LookupResult &result) {
        m_lookupRunning = false;
        const InspectionScan scan = InspectionScan::answered(m_list, result);
        reportOnStatusLine([&] { finishScan(scan, scanned); });
        if (!m_waiting.isEmpty())
            reportOnStatusLine([this] { startScan(m_waiting.takeFirst()); });
        showLookupState();
    });
}

void TfrmInspection::finishScan(const InspectionScan &scan, const QString &scanned)
{
    m_unmatched.record(scan, scanned, QDateTime::currentDateTime());
    refreshSummary();
    // What a scan has to say goes on the status line: a message box would be closed unread by
    // the next scan's Return.
    switch (scan.outcome) {
    case InspectionScan::Outcome::NoFieldChecked:
    case InspectionScan::Outcome::EmptyList:
    case InspectionScan::Outcome::LookupFailed:
    case InspectionScan::Outcome::NoMatch: showStatus(scan.message()); break;
    case InspectionScan::Outcome::Matched:
        PrintSlip(scan);
        if (scan.unknownToService)
            showStatus(scan.message());
        refreshSummary();
        return;
    }
    // The box gets the scan back, selected so that the next scan replaces it; unless the next scan
    // is already on its way.
    if (txtISBN->text().isEmpty() && m_waiting.isEmpty() && !m_lookupRunning) {
        txtISBN->setText(scanned);
        if (txtISBN->hasFocus())
            txtISBN->selectAll();
    }
    returnFocus();
}

void TfrmInspection::returnFocus()
{
    // Only while the keyboard is in this window: the operator may be working in another one.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != txtISBN && isAncestorOf(focus))
        readyForScan();
}

void TfrmInspection::showLookupState()
{
    // Told in the text's own colour, not the pale one of a hint: the operator reads it from a step away.
    QPalette colours = txtISBN->palette();
    colours.setColor(QPalette::PlaceholderText, colours.color(QPalette::Text));
    txtISBN->setPalette(colours);
    txtISBN->setPlaceholderText(!m_lookupRunning ? QString()
                                    : m_waiting.isEmpty()
                                    ? QStringLiteral("도서정보 조회중...")
                                    : QStringLiteral("도서정보 조회중... (대기 %1건)").arg(m_waiting.size()));
}

void TfrmInspection::PrintSlip(const InspectionScan &scan)
{
    busyPanel()->showCaption(QStringLiteral("인쇄중..."));
    busyPanel()->repaint();
    QString error;
    SlipPrinter printer = SlipPrinter::fromSettings();
    // The slip shows the ISBN-13 the row gets; the row is marked only once the slip is out, so
    // that a slip that failed is printed again by the next scan of the book.
    const bool printed = InspectionSlip::print(printer, scan.slipCells(m_list), tickedFields(), &error);
    if (printed)
        scan.mark(m_list);
    busyPanel()->hide();
    busyPanel()->setCaption(QStringLiteral("처리중입니다중..."));
    // The scanned text left the box when its lookup began: what the box holds now is the next
    // scan, on its way in.
    returnFocus();
    if (!printed)
        throw std::runtime_error(error.toStdString());
}
