/*
 * Builds the call-number label window: a panel of grouped buttons above a work-list grid, with
 * every button's click run through runReported. A MARC file is read whole by MarcWorkListFile, and
 * MarcParcing then turns its records into rows on worker threads, one wave of blocks at a time,
 * appending them to the grid model in time slices and repainting between slices. m_loading keeps a
 * second MARC load or sheet import from starting while one runs. m_closing and a QPointer to the
 * window stop a load when the window closes. Ticked rows fill a LabelDataSet that a hidden
 * TfrmLabelEdit previews or edits, and spreadsheets pass through SheetImport and SheetExport.
 */
#include "callnumprintwindow.h"

#include "worklists/busypanel.h"
#include "shell/ui/errorreport.h"
#include "worklists/formathelppanel.h"
#include "worklists/sheetexport.h"
#include "worklists/sheetimport.h"
#include "labels/engine/labeldataset.h"
#include "frmlabeledit.h"
#include "pllab.h"
#include "shell/core/settings.h"
#include "labels/callnumlist/marcworklistfile.h"
#include "shell/ui/messages.h"
#include "worklists/worklistgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QPointer<TfrmCallNumPrint> frmCallNumPrint;

namespace {

// MarcParcing compares its elapsed timer against this before handing its pending rows to the
// model.
constexpr int kSliceMs = 40; // the list repaints at least this often while a file loads

QPushButton *makePlainButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel *makeCountLabel(const QString &name, QWidget *parent)
{
    // The spaces hold the place of the count that a load or import writes in later; the minimum
    // width keeps the label from narrowing when that text is short.
    auto *l = new QLabel(QStringLiteral("      건"), parent);
    l->setObjectName(name);
    l->setMinimumWidth(90);
    return l;
}

} // namespace

// Static, so a grid built outside this window gets the same columns; the row height of 23 pixels
// is set on the view, which setupModel cannot reach.
void TfrmCallNumPrint::setupGrid(WorkListGrid *grid)
{
    grid->setColumns(CallNumList::columnTitles(), CallNumList::columnWidths());
    setupModel(grid->model());
    grid->view()->verticalHeader()->setDefaultSectionSize(23);
}

void TfrmCallNumPrint::setupModel(WorkListModel *model)
{
    model->setColumns(CallNumList::columnTitles());
    model->setCheckColumn(true);
    for (int c = 0; c < ColumnCount; ++c) {
        if (CallNumList::isCentred(c))
            model->setColumnAlignment(c, Qt::AlignCenter);
        // A column whose CallNumList background is an invalid QColor keeps the model's default
        // background.
        if (const QColor background = CallNumList::columnBackground(c); background.isValid())
            model->setColumnBackground(c, background);
    }
}

// Each widget is created in the initialiser list with the window as parent, so Qt deletes it with
// the window, and the destructor can stay default.
TfrmCallNumPrint::TfrmCallNumPrint(QWidget *parent)
    : WorkWindow(QStringLiteral("청구기호/표지라벨출력"), parent), AdvColumnGrid1(new WorkListGrid(this)),
      CB_UTF8(new QCheckBox(QStringLiteral("  UTF8 MARC\n  (인코딩유형)"), this)),
      CB_Copies(new QCheckBox(QStringLiteral("복본별"), this)),
      btnFileOpen(makePlainButton(QStringLiteral("btnFileOpen"), QStringLiteral("  파일Open"), this)),
      Label7(makeCountLabel(QStringLiteral("Label7"), this)),
      Button1(makePlainButton(QStringLiteral("Button1"), QStringLiteral("  파일Open"), this)),
      Button8(makePlainButton(QStringLiteral("Button8"), QStringLiteral("엑셀파일형식?"), this)),
      Label1(makeCountLabel(QStringLiteral("Label1"), this)),
      Button2(makePlainButton(QStringLiteral("Button2"), QStringLiteral("Barcode\n인쇄설정"), this)),
      Button3(makePlainButton(QStringLiteral("Button3"), QStringLiteral("청구/책등 \n인쇄설정"), this)),
      edtLibraryName(new QLineEdit(this)),
      Button5(makePlainButton(QStringLiteral("Button5"), QStringLiteral("  미리보기\n && Print"), this)),
      Button6(makePlainButton(QStringLiteral("Button6"), QStringLiteral("  미리보기\n && Print"), this)),
      Button4(makePlainButton(QStringLiteral("Button4"), QStringLiteral("  엑셀저장"), this))
{
    CB_UTF8->setObjectName(QStringLiteral("CB_UTF8"));
    CB_Copies->setObjectName(QStringLiteral("CB_Copies"));
    edtLibraryName->setObjectName(QStringLiteral("edtLibraryName"));
    edtLibraryName->setMinimumWidth(160);

    // The button panel, a group per job, left to right.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("buttonPanel"));
    panel->setFixedHeight(178);
    auto *groups = new QHBoxLayout(panel);
    groups->setContentsMargins(0, 0, 0, 0);

    QGroupBox *marc = makeGroup(QStringLiteral("MARC File"));
    auto *marcLayout = new QVBoxLayout(marc);
    marcLayout->addWidget(CB_UTF8);
    marcLayout->addWidget(CB_Copies);
    marcLayout->addWidget(btnFileOpen);
    marcLayout->addWidget(Label7);
    groups->addWidget(marc);

    QGroupBox *sheet = makeGroup(QStringLiteral("엑셀 File"));
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->addWidget(Button1);
    sheetLayout->addWidget(Button8);
    sheetLayout->addWidget(Label1);
    groups->addWidget(sheet);

    QGroupBox *settings = makeGroup(QStringLiteral("라벨인쇄설정"));
    auto *settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addWidget(Button2);
    settingsLayout->addWidget(Button3);
    groups->addWidget(settings);

    QGroupBox *cover = makeGroup(QStringLiteral("Barcode 표지라벨인쇄"));
    auto *coverLayout = new QVBoxLayout(cover);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("기관명"), cover));
    nameRow->addWidget(edtLibraryName);
    coverLayout->addLayout(nameRow);
    coverLayout->addWidget(Button5);
    groups->addWidget(cover);

    QGroupBox *spine = makeGroup(QStringLiteral("청구/책등라벨인쇄"));
    spine->setMinimumWidth(130);
    auto *spineLayout = new QVBoxLayout(spine);
    spineLayout->addWidget(Button6);
    groups->addWidget(spine);

    QGroupBox *save = makeGroup(QStringLiteral("엑셀 저장"));
    auto *saveLayout = new QVBoxLayout(save);
    saveLayout->addWidget(Button4);
    groups->addWidget(save);
    groups->addStretch();
    // Buttons whose caption holds a line break get 44 pixels so both lines show; one-line buttons
    // get 30.
    for (QPushButton *b : {btnFileOpen, Button1, Button8, Button2, Button3, Button5, Button6, Button4})
        b->setMinimumHeight(b->text().contains(QLatin1Char('\n')) ? 44 : 30);

    // The panel goes first on the top bar, with stretch 1 so it takes the spare width.
    topBar()->insertWidget(0, panel, 1);

    // The work list.
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    setupGrid(AdvColumnGrid1);
    body()->addWidget(AdvColumnGrid1);
    noticePanel()->setObjectName(QStringLiteral("AdvPanel1"));
    noticePanel()->setCaption(QStringLiteral("처리중입니다....."));

    // Since the click runs inside runReported, a std::runtime_error thrown by
    // MarcWorkListFile::read for an unreadable file is raised inside runReported, not past the
    // slot.
    connect(btnFileOpen, &QPushButton::clicked, this, [this] { runReported([this] { btnFileOpenClick(); }); });
    // Spreadsheet import: sheet columns A–J into grid columns 2–11, each row unticked and numbered.
    m_import = new SheetImport(AdvColumnGrid1, this);
    m_import->setColumns(10, ColIsbn);
    // Clearing the tick cell makes imported rows arrive unticked; the No cell gets the grid row
    // index, and the third argument is not used.
    m_import->setRowExtras([](QStringList &cells, int gridRow, int) {
        cells[ColCheck] = QString();
        cells[ColNo] = QString::number(gridRow);
    });
    m_import->setCountLabel(Label1, [](int count) { return QStringLiteral("총 %1 건 ").arg(count); });
    m_import->setBusyIndicator(SheetImport::panel(noticePanel()));

    m_formatHelp = new FormatHelpPanel(AdvColumnGrid1);
    // mid(ColNo) drops the columns before No, so the sample header starts at the No column.
    QStringList sampleTitles = CallNumList::columnTitles().mid(ColNo);
    m_formatHelp->setSampleColumns(sampleTitles);
    m_formatHelp->setEmptyRows(4);
    QStringList quoted;
    for (const QString &t : sampleTitles)
        quoted << QLatin1Char('"') + t + QLatin1Char('"');
    // The second note lists the quoted titles, the first eight on one line and the rest after a CR
    // LF; with eleven titles that is eight, then three.
    m_formatHelp->setNotes({QStringLiteral("타이틀 이름이 반드시 있어야 합니다."),
                            quoted.mid(0, 8).join(QLatin1Char(',')) + QLatin1Char(',') + QStringLiteral("\r\n") +
                                quoted.mid(8).join(QLatin1Char(',')),
                            QStringLiteral("제일 뒤의 판매상태, 상세보기,검색결과 항목은 빼셔도 됩니다."),
                            QStringLiteral("항목의 순서는 반드시 동일하게 맞춰주십시오.")});

    connect(Button1, &QPushButton::clicked, this, [this] { runReported([this] { Button1Click(); }); });
    connect(Button8, &QPushButton::clicked, this, [this] { runReported([this] { Button8Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { runReported([this] { Button4Click(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { runReported([this] { Button5Click(); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { runReported([this] { Button6Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runReported([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { runReported([this] { Button3Click(); }); });
}

TfrmCallNumPrint::~TfrmCallNumPrint() = default;

QGroupBox *TfrmCallNumPrint::makeGroup(const QString &caption)
{
    auto *g = new QGroupBox(caption, this);
    g->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return g;
}

// The busy panel belongs to the grid, so its captions show over the list.
BusyPanel *TfrmCallNumPrint::noticePanel() const { return AdvColumnGrid1->busyPanel(); }

bool TfrmCallNumPrint::event(QEvent *event)
{
    // FormActivate runs on every activation, before the base class handles the event.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return WorkWindow::event(event);
}

void TfrmCallNumPrint::closeEvent(QCloseEvent *event)
{
    // A load in progress notices this at its next step and ends.
    m_closing = true;
    // The flag is set before the base class closes the window, so any later check in a running
    // load already sees it.
    WorkWindow::closeEvent(event);
}

void TfrmCallNumPrint::FormActivate()
{
    // The title box starts unticked; it follows the rows from then on.
    AdvColumnGrid1->view()->horizontalHeader()->viewport()->update();
}

void TfrmCallNumPrint::setLoading(bool loading)
{
    // Both open buttons are disabled together; loadMarcFile and Button1Click also check the flag,
    // for calls that bypass the buttons.
    m_loading = loading;
    btnFileOpen->setEnabled(!loading);
    Button1->setEnabled(!loading);
}

void TfrmCallNumPrint::repaintNow(QWidget *widget)
{
    // repaint() paints at once; processing events without user input lets pending paints and
    // layouts run while clicks and keys wait until the load ends.
    widget->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmCallNumPrint::btnFileOpenClick()
{
    // A cancelled dialog gives an empty path, and nothing changes.
    const QString path = askOpenFileName(QStringLiteral("MARC 파일 열기"), QStringLiteral("MRC|*.mrc|ALL|*.*"), this);
    if (path.isEmpty())
        return;
    loadMarcFile(path);
}

bool TfrmCallNumPrint::loadMarcFile(const QString &path)
{
    // A call made during a load returns false at once, leaving the grid and the running load as
    // they are.
    if (m_loading)
        return false;
    QPointer<TfrmCallNumPrint> self(this);
    setLoading(true);
    // The guard runs on every way out, a throw from read included; through the QPointer it hides
    // the panel and re-enables the buttons only if the window still exists.
    struct EndLoad {
        QPointer<TfrmCallNumPrint> window;
        ~EndLoad()
        {
            if (window) {
                window->noticePanel()->hide();
                window->setLoading(false);
            }
        }
    } endLoad{self};

    // Only row 0 is kept; every data loop here starts at row 1.
    AdvColumnGrid1->setRowCount(1);
    noticePanel()->showCaption(QStringLiteral("파일을 불러오는중...."));
    repaintNow(noticePanel());

    // A read failure throws here, after the grid has been emptied; the guard then ends the load.
    const MarcWorkListFile file = MarcWorkListFile::read(path, CB_UTF8->isChecked());

    noticePanel()->hide();
    // The record count is shown before any row is made; by copies it is replaced further down.
    Label7->setText(QStringLiteral("총 %1 건 ").arg(file.recordCount()));
    repaintNow(Label7);

    AdvColumnGrid1->setRowCount(1);
    noticePanel()->showCaption(QStringLiteral("Marc Parcing......"));
    repaintNow(noticePanel());
    const bool byCopies = CB_Copies->isChecked();
    MarcParcing(file, byCopies);
    // MarcParcing processes events, so the window may have closed or been deleted meanwhile; self
    // is tested first, before any member is touched.
    if (!self || m_closing)
        return false;
    if (byCopies) {
        // By copies the count is that of the rows.
        Label7->setText(QStringLiteral("총 %1 건 ").arg(AdvColumnGrid1->rowCount() - 1));
        repaintNow(Label7);
    }
    // The records read before the damage stay in the list; the message only tells how far the file
    // could be read.
    if (file.damaged())
        showMessage(file.damageMessage(), this);
    return true;
}

void TfrmCallNumPrint::MarcParcing(const MarcWorkListFile &file, bool byCopies)
{
    // Records are read a block at a time on the other cores, a few blocks ahead of the list; the
    // list takes each block in file order and repaints between blocks, so the operator sees the
    // rows arrive. A window closed meanwhile stops the reading before the file goes away.
    constexpr int kBlock = 1024;
    constexpr int kBlocksAhead = 8;
    QPointer<TfrmCallNumPrint> self(this);
    WorkListModel *model = AdvColumnGrid1->model();
    const int count = file.recordCount();
    // The block reader holds file by reference, so the file must outlive every running block; the
    // Finish guard below ensures that. The last block of a file may be shorter than kBlock, and by
    // copies a record may give several rows.
    const std::function<QList<QStringList>(int)> readBlock = [&file, byCopies](int first) {
        QList<QStringList> rows;
        const int end = std::min(first + kBlock, file.recordCount());
        rows.reserve(end - first);
        for (int i = first; i < end; ++i)
            rows << CallNumList::marcRows(file, i, byCopies, 0); // numbered as the rows go into the list
        return rows;
    };
    // Rows go into the list once per time slice: every insertion costs the view a pass over its rows.
    QList<QStringList> pending;
    // Numbers start from the model's rowCountGrid() and rise by one per row, in file order.
    int number = model->rowCountGrid();
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    // A wave covers up to 8192 records. With 20000 records the waves start at 0, 8192 and 16384;
    // the last has blocks at 16384, 17408, 18432 and 19456, the last of them 544 records long.
    for (int wave = 0; wave < count; wave += kBlock * kBlocksAhead) {
        QList<int> blocks;
        for (int first = wave; first < std::min(count, wave + kBlock * kBlocksAhead); first += kBlock)
            blocks << first;
        // All blocks of the wave start on the global thread pool; results are taken by index, so
        // the rows keep file order whatever order the blocks finish in.
        QFuture<QList<QStringList>> reading = QtConcurrent::mapped(blocks, readBlock);
        // On any way out, the early return after a close included, blocks not yet started are
        // cancelled and running ones are waited for, so no worker reads the file after this
        // returns.
        struct Finish {
            QFuture<QList<QStringList>> &future;
            ~Finish()
            {
                future.cancel();
                future.waitForFinished();
            }
        } finish{reading};
        for (int b = 0; b < blocks.size(); ++b) {
            // resultAt(b) waits until block b is done, so the list never moves past a block still
            // being read.
            for (QStringList &row : reading.resultAt(b)) {
                // Numbers are written here because no worker knows how many rows the earlier
                // blocks gave.
                row[ColNo] = QString::number(number++);
                pending << std::move(row);
            }
            // Several blocks may gather before the list takes them; this event processing lets
            // user input through, so the operator can close the window, and the check after it
            // tests that.
            if (sinceRepaint.elapsed() >= kSliceMs) {
                model->appendRows(pending);
                pending.clear();
                QApplication::processEvents();
                sinceRepaint.restart();
                if (!self || m_closing)
                    return;
            }
        }
    }
    // Whatever is left after the last slice is added here, even when it is empty.
    model->appendRows(pending);
    QApplication::processEvents();
}

int TfrmCallNumPrint::checkedRows() const { return AdvColumnGrid1->model()->checkedCount(); }

// Walks the data rows from row 1, skips unticked ones, copies every cell and maps it through
// labelFields; it always returns true.
bool TfrmCallNumPrint::FillLabelData(LabelDataSet &dataSet) const
{
    QList<QStringList> rows;
    for (int r = 1; r < AdvColumnGrid1->rowCount(); ++r) {
        if (!AdvColumnGrid1->isChecked(r))
            continue;
        QStringList row;
        for (int c = 0; c < ColumnCount; ++c)
            row << AdvColumnGrid1->cell(r, c);
        rows << CallNumList::labelFields(row);
    }
    dataSet.fill(rows, edtLibraryName->text());
    return true;
}

// Cover labels need, in this order, an institution name other than blanks, at least one data row
// and at least one ticked row.
void TfrmCallNumPrint::Button5Click()
{
    if (edtLibraryName->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("기관명을 입력해주십시오."), this);
        edtLibraryName->setFocus();
        return;
    }
    if (AdvColumnGrid1->rowCount() <= 1) {
        showMessage(QStringLiteral("출력할 데이터가 없습니다."), this);
        return;
    }
    if (checkedRows() == 0) {
        showMessage(QStringLiteral("선택한 데이터가 없습니다."), this);
        return;
    }
    previewLabels(QStringLiteral("frontLabel.eti"));
}

void TfrmCallNumPrint::Button6Click()
{
    // Spine labels check only for ticked rows; they need no institution name.
    if (checkedRows() == 0) {
        showMessage(QStringLiteral("선택한 데이터가 없습니다."), this);
        return;
    }
    previewLabels(QStringLiteral("backLabel.eti"));
}

QString TfrmCallNumPrint::templatePath(const QString &templateName) const
{
    // With no folder set, the bare name is resolved against the working directory.
    return m_templateFolder.isEmpty() ? templateName : QDir(m_templateFolder).filePath(templateName);
}

// The editor is local, so the label document and its data are destroyed on return; the data set
// takes its code page from the settings.
void TfrmCallNumPrint::previewLabels(const QString &templateName)
{
    // The editor window, never shown, holds the label document and its data set for this action.
    TfrmLabelEdit editor;
    editor.MemTable = LabelDataSet(Settings::instance().intValue(Settings::Key::CodePage));
    // The data is filled before the template is loaded, so a failed load still returns before
    // anything is previewed.
    FillLabelData(editor.MemTable);
    // A template that cannot be read would print labels without content: say so instead.
    if (!editor.loadTemplate(templatePath(templateName))) {
        showMessage(editor.PlLab->lastError(), this); // names the file and the reason
        return;
    }
    editor.PlLab->Preview(this);
}

void TfrmCallNumPrint::editLabels(const QString &templateName)
{
    if (checkedRows() == 0) {
        showMessage(QStringLiteral("선택한 데이터가 없습니다."), this);
        return;
    }
    // The editor works with the ticked books' data; a missing template opens as an empty label,
    // so it can be made anew.
    TfrmLabelEdit editor;
    editor.MemTable = LabelDataSet(Settings::instance().intValue(Settings::Key::CodePage));
    FillLabelData(editor.MemTable);
    editor.editTemplate(templatePath(templateName));
}

void TfrmCallNumPrint::Button2Click() { editLabels(QStringLiteral("frontLabel.eti")); }
void TfrmCallNumPrint::Button3Click() { editLabels(QStringLiteral("backLabel.eti")); }

void TfrmCallNumPrint::Button1Click()
{
    if (m_loading)
        return;
    setLoading(true);
    // The import may let events run, so the window can be deleted during run(); loading is reset
    // only if it still exists.
    QPointer<TfrmCallNumPrint> self(this);
    m_import->run();
    if (self)
        setLoading(false);
}

int TfrmCallNumPrint::importSheet(const QString &path)
{
    setLoading(true);
    QPointer<TfrmCallNumPrint> self(this);
    // The count is the one SheetImport reports for this file.
    const int added = m_import->importFile(path);
    if (self)
        setLoading(false);
    return added;
}

void TfrmCallNumPrint::Button8Click() { m_formatHelp->toggle(); }

SheetExport::Settings TfrmCallNumPrint::exportSettings()
{
    // Only the columns from kFirstSavedColumn to kLastSavedColumn are written; the format callback
    // ignores every argument but the grid column and marks the CallNumList text columns.
    SheetExport::Settings settings;
    settings.firstColumn = CallNumList::kFirstSavedColumn;
    settings.lastColumn = CallNumList::kLastSavedColumn;
    settings.exportColumnFormat = [](int gridColumn, int, int, int, const QString &) {
        return CallNumList::isTextColumn(gridColumn);
    };
    return settings;
}

void TfrmCallNumPrint::Button4Click() { SheetExport::exportGrid(*AdvColumnGrid1, exportSettings(), this); }

bool TfrmCallNumPrint::exportSheet(const QString &path)
{
    // Same settings as the Button4 export, written to the path with no dialog.
    return SheetExport::exportGridTo(path, *AdvColumnGrid1, exportSettings());
}
