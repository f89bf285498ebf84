#include "pageprogress.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
constexpr int kMomentMs = 300; // shorter printouts show nothing
constexpr int kUpdateMs = 40; // the bar and the windows repaint at least this often
} // namespace

PageProgress::PageProgress(QWidget *parent) : m_dialog(new QProgressDialog(parent))
{
    m_dialog->setWindowTitle(QStringLiteral("인쇄"));
    m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kMomentMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumWidth(320);
    // Value 0 starts the dialog's clock: it appears once the work has run for the moment.
    m_dialog->setRange(0, 1);
    m_dialog->setValue(0);
    m_sinceUpdate.start();
}

PageProgress::~PageProgress() { delete m_dialog; }

QProgressDialog *PageProgress::dialog() const { return m_dialog.data(); }

QString PageProgress::text(int page, int pages) { return QStringLiteral("페이지 %1 / %2").arg(page).arg(pages); }

LabelPdfWriter::Progress PageProgress::callback()
{
    return [this](int done, int pages) { update(done, pages); };
}

void PageProgress::update(int done, int pages)
{
    if (!m_dialog)
        return;
    if (done < pages && m_sinceUpdate.elapsed() < kUpdateMs)
        return;
    m_sinceUpdate.restart();
    m_dialog->setMaximum(pages);
    m_dialog->setLabelText(text(qMin(done + 1, pages), pages));
    // A modal progress dialog lets the event loop run as it moves: the windows repaint.
    m_dialog->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
