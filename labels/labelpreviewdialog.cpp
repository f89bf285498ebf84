/*
 * Shows a label sheet preview in a scroll area under a toolbar, and prints it. The dialog keeps
 * its own copy of the renderer, and the page view draws from that copy. Every page count and
 * printout uses options(), built from the start-position box and the outline box. Printing writes
 * a PDF file when the settings name a PDF folder; otherwise it goes to a printer chosen in the
 * print dialog, with PageProgress following the pages.
 */
#include "labelpreviewdialog.h"

#include "labelpageview.h"
#include "labels/engine/labelpdfwriter.h"
#include "shell/ui/messages.h"
#include "pageprogress.h"
#include "pllab.h"
#include "shell/core/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int zoomPercents[] = {50, 75, 100, 125, 150, 200, 300};
}

LabelPreviewDialog::LabelPreviewDialog(const LabelRenderer &renderer, QWidget *parent)
    : QDialog(parent), m_renderer(renderer)
{
    setWindowTitle(QStringLiteral("라벨 미리보기 - %1").arg(renderer.labelTemplate().name));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 760);

    auto *toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("인쇄"), this, &LabelPreviewDialog::print);
    toolbar->addSeparator();
    m_previous = new QToolButton(toolbar);
    m_previous->setText(QStringLiteral("◀ 이전"));
    m_next = new QToolButton(toolbar);
    m_next->setText(QStringLiteral("다음 ▶"));
    m_pageLabel = new QLabel(toolbar);
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    toolbar->addWidget(m_previous);
    toolbar->addWidget(m_pageLabel);
    toolbar->addWidget(m_next);
    toolbar->addSeparator();
    m_zoom = new QComboBox(toolbar);
    for (int percent : zoomPercents)
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // Index 2 is 100%, which matches the view's initial zoom of 1.0.
    m_zoom->setCurrentIndex(2);
    toolbar->addWidget(new QLabel(QStringLiteral(" 배율 "), toolbar));
    toolbar->addWidget(m_zoom);
    toolbar->addSeparator();
    m_start = new QSpinBox(toolbar);
    // The start position counts label slots on the first sheet from 1. qMax keeps the range valid
    // when labelsPerPage is 0.
    m_start->setRange(1, qMax(1, renderer.labelTemplate().layout.labelsPerPage()));
    const QString startTip =
        QStringLiteral("일부 사용한 라벨 용지를 다시 쓸 때: 첫 장의 몇 번째 라벨부터 인쇄할지 (가로 방향으로 셉니다)");
    m_start->setToolTip(startTip);
    auto *startLabel = new QLabel(QStringLiteral(" 첫 장 시작 위치(사용한 용지 재사용) "), toolbar);
    startLabel->setToolTip(startTip);
    toolbar->addWidget(startLabel);
    toolbar->addWidget(m_start);
    toolbar->addSeparator();
    m_outlines = new QCheckBox(QStringLiteral("라벨 외곽선"), toolbar);
    m_printOutlines = new QCheckBox(QStringLiteral("외곽선도 인쇄"), toolbar);
    m_printOutlines->setEnabled(false);
    toolbar->addWidget(m_outlines);
    toolbar->addWidget(m_printOutlines);
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("닫기"), this, &QDialog::reject);

    // The view points at the member copy, not at the constructor argument.
    m_view = new LabelPageView(&m_renderer);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_view);
    m_view->resize(m_view->sizeHint());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll, 1);

    connect(m_previous, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
            [this] { m_view->setZoom(m_zoom->currentData().toDouble()); });
    // The page count is computed with the start position, so it may change here. The current page
    // is clamped to the new count and the page label redrawn.
    connect(m_start, &QSpinBox::valueChanged, this, [this] {
        m_view->setOptions(options());
        showPage(qMin(currentPage(), pageCount() - 1));
    });
    connect(m_outlines, &QCheckBox::toggled, this, [this](bool on) {
        m_printOutlines->setEnabled(on);
        m_view->setOptions(options());
    });
    updatePageControls();
}

LabelRenderer::Options LabelPreviewDialog::options() const
{
    LabelRenderer::Options options;
    options.startPosition = m_start->value();
    options.outlines = m_outlines->isChecked();
    return options;
}

int LabelPreviewDialog::pageCount() const { return m_renderer.pageCount(options()); }

int LabelPreviewDialog::currentPage() const { return m_view->page(); }

void LabelPreviewDialog::showPage(int page)
{
    // Clamped to the pages there are: with 3 pages, showPage(5) shows index 2 and showPage(-1)
    // shows index 0.
    m_view->setPage(qBound(0, page, pageCount() - 1));
    updatePageControls();
}

void LabelPreviewDialog::setStartPosition(int position) { m_start->setValue(position); }

void LabelPreviewDialog::setOutlines(bool shown, bool printed)
{
    m_outlines->setChecked(shown);
    m_printOutlines->setChecked(printed);
}

void LabelPreviewDialog::setZoom(double zoom)
{
    // Selects the entry whose stored value matches; a zoom not in the list, such as 0.6, leaves
    // the current entry unchanged.
    for (int i = 0; i < m_zoom->count(); ++i)
        if (qFuzzyCompare(m_zoom->itemData(i).toDouble(), zoom))
            m_zoom->setCurrentIndex(i);
}

void LabelPreviewDialog::updatePageControls()
{
    const int pages = pageCount();
    // Page indexes are 0-based and the label is 1-based. Index 0 of 3 pages reads "1 / 3 쪽", with
    // previous disabled and next enabled.
    m_pageLabel->setText(QStringLiteral("%1 / %2 쪽").arg(currentPage() + 1).arg(pages));
    m_previous->setEnabled(currentPage() > 0);
    m_next->setEnabled(currentPage() < pages - 1);
}

bool LabelPreviewDialog::printTo(QPrinter *printer)
{
    LabelRenderer::Options printed = options();
    // Uses the screen options, but outlines are printed only when both the outline box and the
    // print-outlines box are checked.
    printed.outlines = m_outlines->isChecked() && m_printOutlines->isChecked();
    PageProgress progress(this);
    // Draws at the printer's own resolution, with the writer reporting its progress to
    // PageProgress.
    return LabelPdfWriter::paintPages(m_renderer, printer, printer->resolution(), printed, progress.callback());
}

QString LabelPreviewDialog::printToPdfFolder(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = TPLLab::pdfOutputPath(folder);
    LabelRenderer::Options printed = options();
    printed.outlines = m_outlines->isChecked() && m_printOutlines->isChecked();
    QString error;
    PageProgress progress(this);
    if (!LabelPdfWriter::write(m_renderer, path, printed, &error, progress.callback())) {
        showMessage(error, this);
        return {};
    }
    // lastOutput changes only on success, so after a failure it still names the previous file.
    m_lastOutput = path;
    return path;
}

void LabelPreviewDialog::print()
{
    const QString pdfFolder = Settings::instance().value(Settings::Key::PdfFolder);
    // A non-empty PDF folder setting replaces the printer entirely, and no print dialog opens.
    if (!pdfFolder.isEmpty()) {
        const QString path = printToPdfFolder(pdfFolder);
        if (!path.isEmpty())
            showMessage(QStringLiteral("PDF 파일로 저장했습니다: %1").arg(QDir::toNativeSeparators(path)), this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    LabelPdfWriter::usePaper(&printer, m_renderer.labelTemplate().layout);
    // Full-page mode puts the painter's origin at the paper's corner rather than the printable
    // area, so margins and offsets are measured from the paper edge.
    printer.setFullPage(true);
    printer.setDocName(m_renderer.labelTemplate().name);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("라벨 인쇄"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printTo(&printer))
        showMessage(QStringLiteral("인쇄할 수 없습니다: 프린터를 열지 못했습니다."), this);
}
