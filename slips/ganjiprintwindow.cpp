#include "ganjiprintwindow.h"

#include "shell/ui/errorreport.h"
#include "worklists/printorderlist.h"
#include "slips/core/slipcolumns.h"
#include "slips/core/sliplayout.h"
#include "slips/core/slipprinter.h"
#include "slips/core/slipsearch.h"
#include "worklists/busypanel.h"
#include "worklists/formathelppanel.h"
#include "worklists/sheetimport.h"
#include "worklists/worklistgrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TfrmGanjiPrint> frmGanjiPrint;

namespace {

const QString BusyCaption = QStringLiteral("처리중입니다...");
const QString PrintingCaption = QStringLiteral("인쇄중...");
const QString AfterPrintCaption = QStringLiteral("처리중입니다중...");

} // namespace

void TfrmGanjiPrint::setupModel(WorkListModel *model)
{
    model->setColumns(SlipColumns::titles());
    const QList<Qt::Alignment> alignments = SlipColumns::alignments();
    for (int c = 0; c < alignments.size(); ++c)
        model->setColumnAlignment(c, alignments[c]);
}

TfrmGanjiPrint::TfrmGanjiPrint(QWidget *parent)
    : WorkWindow(QStringLiteral("간지출력"), parent), AdvColumnGrid1(new WorkListGrid(this)),
      btnFileOpen(makeButton(QStringLiteral("btnFileOpen"), QStringLiteral("파일 Open"), this)),
      Button1(makeButton(QStringLiteral("Button1"), QStringLiteral("엑셀파일형식?"), this)),
      Label1(new QLabel(SheetImport::countText(0), this)), ComboBox1(new QComboBox(this)), Edit1(new QLineEdit(this)),
      btnClear(makeButton(QStringLiteral("btnClear"), QStringLiteral("Clear"), this)),
      m_printOrder(new PrintOrderList(SlipColumns::titles(), this)), Panel4(nullptr), m_import(nullptr)
{
    setObjectName(QStringLiteral("TfrmGanjiPrint"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setMinimumWidth(90);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(SlipColumns::keyNames());
    ComboBox1->setMinimumWidth(100);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(220);
    QFont bold = btnClear->font();
    bold.setBold(true);
    btnClear->setFont(bold);

    // The top bar: the import group, the slip group, Clear; "창닫기" stays at the right edge.
    auto *importGroup = new QGroupBox(QStringLiteral("엑셀파일 가져오기"), this);
    auto *importLayout = new QHBoxLayout(importGroup);
    importLayout->addWidget(btnFileOpen);
    importLayout->addWidget(Label1);
    importLayout->addWidget(Button1);
    auto *slipGroup = new QGroupBox(QStringLiteral("간지(Slip)출력"), this);
    auto *slipLayout = new QHBoxLayout(slipGroup);
    slipLayout->addWidget(ComboBox1);
    slipLayout->addWidget(Edit1, 1);
    topBar()->insertWidget(0, importGroup);
    topBar()->insertWidget(1, slipGroup);
    topBar()->insertWidget(2, btnClear);

    // Below: the print order list in a 185-pixel column, the slip list beside it.
    auto *orderGroup = new QGroupBox(QStringLiteral("출력항목 및 순서"), this);
    orderGroup->setFixedWidth(185);
    auto *orderLayout = new QVBoxLayout(orderGroup);
    orderLayout->addWidget(m_printOrder);
    auto *row = new QHBoxLayout;
    row->addWidget(orderGroup);
    row->addWidget(AdvColumnGrid1, 1);
    body()->addLayout(row, 1);

    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setColumns(SlipColumns::titles(), SlipColumns::widths());
    setupModel(AdvColumnGrid1->model());
    busyPanel()->setObjectName(QStringLiteral("Panel3"));
    busyPanel()->setCaption(BusyCaption);
    // A click on a button or a choice of search key leaves the keyboard in the search box; a
    // stray scan in the list edits no cell.
    keepFocusOff({btnFileOpen, Button1, btnClear, closeButton(), ComboBox1});
    makeScanSafe(AdvColumnGrid1);

    m_import = new SheetImport(AdvColumnGrid1, this);
    m_import->setColumns(SlipColumns::ColumnCount, 0);
    // An import appends: the count is of all the rows the list now holds.
    m_import->setCountLabel(Label1, [this](int) { return SheetImport::countText(AdvColumnGrid1->rowCount() - 1); });
    m_import->setBusyIndicator(SheetImport::panel(busyPanel()));

    Panel4 = new FormatHelpPanel(AdvColumnGrid1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->sampleGrid()->setObjectName(QStringLiteral("AdvStringGrid1"));
    Panel4->closeButton()->setObjectName(QStringLiteral("Button2"));
    Panel4->setSampleColumns(SlipColumns::titles());
    Panel4->setExampleRows(SlipColumns::exampleRows());
    Panel4->setNotes({FormatHelpPanel::titleLine(SlipColumns::titles()),
                      QStringLiteral("기타1,기타2 는 임의의 데이타를 입력하시면 됩니다.")});

    // Every button leaves the window ready for the next scan, also after a dialog or a failure.
    const auto handler = [this](void (TfrmGanjiPrint::*method)()) {
        return [this, method] {
            showStatus(QString()); // what the last scan said is stale now
            runReported([this, method] { (this->*method)(); });
            readyForScan();
        };
    };
    connect(btnFileOpen, &QPushButton::clicked, this, handler(&TfrmGanjiPrint::btnFileOpenClick));
    connect(Button1, &QPushButton::clicked, this, handler(&TfrmGanjiPrint::Button1Click));
    disconnect(Panel4->closeButton(), nullptr, Panel4, nullptr);
    connect(Panel4->closeButton(), &QPushButton::clicked, this, handler(&TfrmGanjiPrint::Button2Click));
    connect(btnClear, &QPushButton::clicked, this, handler(&TfrmGanjiPrint::btnClearClick));
    connect(ComboBox1, &QComboBox::activated, this, [this] { readyForScan(); });
    // SpinButton1's halves move the selected item (PrintOrderList::moveUp, moveDown).
    setScanBox(Edit1, [this](int key) { Edit1KeyDown(key); });
}

QListWidget *TfrmGanjiPrint::checkList() const { return m_printOrder->list(); }
BusyPanel *TfrmGanjiPrint::busyPanel() const { return AdvColumnGrid1->busyPanel(); }

void TfrmGanjiPrint::btnFileOpenClick() { m_import->run(); }

int TfrmGanjiPrint::importSheet(const QString &path) { return m_import->importFile(path); }

void TfrmGanjiPrint::Button1Click() { Panel4->toggle(); }
void TfrmGanjiPrint::Button2Click()
{
    Panel4->hide();
    readyForScan();
}

void TfrmGanjiPrint::Edit1KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Told on the status line: a message box would be closed unread by the next scan's Return.
    if (m_printOrder->tickedCount() == 0) {
        showStatus(QStringLiteral("출력항목중 최소 1개 이상 선택해야 합니다."));
        return;
    }
    if (AdvColumnGrid1->rowCount() < 2) {
        showStatus(QStringLiteral("검색할 목록이 없습니다. 확인바랍니다."));
        return;
    }
    const int row = findRow(Edit1->text());
    if (row > 0)
        PrintSlip(row);
}

int TfrmGanjiPrint::findRow(const QString &typed) const
{
    const int column = SlipColumns::keyColumn(ComboBox1->currentText());
    const WorkListModel *list = AdvColumnGrid1->model();
    return SlipSearch::findRow(
        list->rowCountGrid(), [list, column](int row) { return list->cell(row, column); },
        SlipSearch::searchText(typed));
}

QList<int> TfrmGanjiPrint::fieldSlots() const
{
    return SlipLayout::slotsFor(m_printOrder->tickedItems(), SlipColumns::titles());
}

void TfrmGanjiPrint::PrintSlip(int row)
{
    BusyPanel *panel = busyPanel();
    panel->showCaption(PrintingCaption);
    panel->repaint();
    // Whatever happens while printing, the window ends ready for the next scan.
    struct Ready {
        TfrmGanjiPrint *window;
        ~Ready()
        {
            window->busyPanel()->hide();
            window->busyPanel()->setCaption(AfterPrintCaption);
            window->Edit1->clear();
            window->Edit1->setFocus();
        }
    } ready{this};
    SlipPrinter printer = SlipPrinter::fromSettings();
    if (!printer.printSlip(fieldSlots(), AdvColumnGrid1->model()->rowCells(row)))
        showStatus(printer.errorString());
}

void TfrmGanjiPrint::SpinButton1UpClick() { m_printOrder->moveUp(); }
void TfrmGanjiPrint::SpinButton1DownClick() { m_printOrder->moveDown(); }

void TfrmGanjiPrint::btnClearClick() { AdvColumnGrid1->model()->clearRows(); }

void TfrmGanjiPrint::btnCloseClick() { closeWindow(); }

void TfrmGanjiPrint::FormShow()
{
    ComboBox1->setCurrentIndex(0);
    Edit1->setFocus();
}

void TfrmGanjiPrint::showEvent(QShowEvent *event)
{
    WorkWindow::showEvent(event);
    // The first show only: the key chosen stays until the window is closed, also when the
    // operator comes back to it from another work window or after minimising.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}
