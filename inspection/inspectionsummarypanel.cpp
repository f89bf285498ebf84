/*
 * Builds the summary panel as a framed overlay on its parent widget: a bold count line, two
 * read-only grids for the open rows and the unmatched scans, and two buttons that take no focus.
 * setSummary refills both grids. fitOver sizes the panel to the parent less a margin, stopping
 * above a visible find bar. It runs on each show and, through the filter installed on the parent,
 * on each resize of the parent. The panel starts hidden.
 */
#include "inspectionsummarypanel.h"

#include "inspection/core/inspectionlist.h"
#include "inspection/core/inspectionsummary.h"
#include "worklists/findbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Taken off all four sides of the covered area by fitOver.
constexpr int Margin = 10; // the list shows around the panel

// Starts with no rows and one column per title. The last column stretches to fill the width.
QTableWidget *makeGrid(const QString &name, const QStringList &titles, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Replaces all rows. A row with fewer texts than columns leaves the rest empty, because value()
// gives an empty string past the end. Texts beyond the column count are dropped.
void fill(QTableWidget *grid, const QList<QStringList> &rows)
{
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    grid->resizeColumnsToContents();
}

} // namespace

InspectionSummaryPanel::InspectionSummaryPanel(QWidget *over)
    : QFrame(over), m_count(new QLabel(this)),
      m_open(makeGrid(QStringLiteral("openGrid"), InspectionList::columnTitles(), this)),
      m_unmatched(makeGrid(QStringLiteral("unmatchedGrid"), InspectionSummary::unmatchedTitles(), this)),
      m_save(new QPushButton(QStringLiteral("엑셀저장"), this)), m_close(new QPushButton(QStringLiteral("닫기"), this))
{
    setObjectName(QStringLiteral("summaryPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    m_count->setObjectName(QStringLiteral("summaryCount"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    m_save->setObjectName(QStringLiteral("summarySave"));
    m_close->setObjectName(QStringLiteral("summaryClose"));
    m_save->setFocusPolicy(Qt::NoFocus);
    m_close->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_count);
    layout->addWidget(heading(InspectionSummary::OpenSheetName, this));
    layout->addWidget(m_open, 1);
    layout->addWidget(heading(InspectionSummary::UnmatchedSheetName, this));
    layout->addWidget(m_unmatched, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Watching the parent lets the panel follow each resize of the list. hide() keeps it out of
    // view until the window shows it.
    over->installEventFilter(this);
    hide();
}

void InspectionSummaryPanel::setSummary(const InspectionSummary &summary)
{
    m_count->setText(summary.countText());
    QList<QStringList> open;
    for (const InspectionSummary::OpenRow &row : summary.openRows())
        open.append(row.cells);
    fill(m_open, open);
    QList<QStringList> unmatched;
    for (const UnmatchedScan &scan : summary.unmatched())
        unmatched.append(InspectionSummary::unmatchedCells(scan));
    fill(m_unmatched, unmatched);
}

void InspectionSummaryPanel::showEvent(QShowEvent *event)
{
    // Fitted and raised before the first paint, so the panel covers the list even if the list was
    // resized while the panel was hidden.
    fitOver();
    raise();
    QFrame::showEvent(event);
}

void InspectionSummaryPanel::fitOver()
{
    auto *p = parentWidget();
    if (!p)
        return;
    QRect area = p->rect();
    // Over a list, the list's find bar below it stays whole and usable.
    if (const FindBar *find = p->findChild<FindBar *>(); find && find->isVisible())
        area.setBottom(find->geometry().top() - 1);
    setGeometry(area.adjusted(Margin, Margin, -Margin, -Margin));
}

bool InspectionSummaryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only the parent's resizes refit the panel. The event is passed on either way.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitOver();
    return QFrame::eventFilter(watched, event);
}
