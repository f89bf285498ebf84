/*
 * Builds the grid widget from a WorkListModel, a QTableView fitted with a CheckHeader and a
 * GridCellDelegate, a find bar under the table, and a busy panel laid over the view. Header sort
 * requests go straight to the model's sortByColumn, and delegate button clicks are re-emitted as
 * cellButtonClicked. Find-bar signals drive find and updateHighlight. The grid's own methods
 * convert between grid rows, where row 0 is the header, and model rows, which start at the first
 * data row.
 */
#include "worklistgrid.h"

#include "busypanel.h"
#include "checkheader.h"
#include "findbar.h"
#include "gridcelldelegate.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

WorkListGrid::WorkListGrid(QWidget *parent)
    : QWidget(parent), m_model(new WorkListModel(this)), m_view(new QTableView(this)),
      m_header(new CheckHeader(m_model, m_view)), m_delegate(new GridCellDelegate(m_model, this)),
      m_findBar(new FindBar(this)), m_busy(nullptr)
{
    m_view->setModel(m_model);
    // The CheckHeader replaces the view's default header, so sorting comes from its sortRequested
    // signal rather than from the view's own sorting, which stays off.
    m_view->setHorizontalHeader(m_header);
    m_view->setItemDelegate(m_delegate);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Single cells are selected, not whole rows, so find can mark just the matching cell.
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setWordWrap(false);
    // Fixed row heights keep scrolling through 100,000 rows cheap.
    QHeaderView *rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(22);
    // Row numbers stay hidden; the vertical header is kept only for its fixed section size.
    rows->setVisible(false);
    // Without stretching, the last column keeps its set width and can be dragged wider.
    m_header->setStretchLastSection(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_findBar);

    // The panel is a child of the view rather than of the layout, so it lies over the table
    // instead of taking a place in the column.
    m_busy = new BusyPanel(m_view);

    connect(m_header, &CheckHeader::sortRequested, m_model, &WorkListModel::sortByColumn);
    connect(m_delegate, &GridCellDelegate::buttonClicked, this, &WorkListGrid::cellButtonClicked);
    connect(m_findBar, &FindBar::findNext, this, [this] { find(true); });
    connect(m_findBar, &FindBar::findPrevious, this, [this] { find(false); });
    connect(m_findBar, &FindBar::highlightChanged, this, &WorkListGrid::updateHighlight);
}

void WorkListGrid::setColumns(const QStringList &titles, const QList<int> &widths)
{
    m_model->setColumns(titles);
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, widths[i]);
}

void WorkListGrid::setColumnWidth(int column, int width) { m_view->setColumnWidth(column, width); }
int WorkListGrid::columnWidth(int column) const { return m_view->columnWidth(column); }

QPair<int, int> WorkListGrid::currentCell() const
{
    const QModelIndex at = m_view->currentIndex();
    // With no current cell the result is (0, -1), which findMatch takes as a search starting from
    // one end of the list.
    if (!at.isValid())
        return {0, -1};
    return {at.row() + 1, at.column()};
}

void WorkListGrid::setCurrentCell(int row, int column)
{
    // Grid row 0, or a row past the end, gives an invalid index and leaves the current cell
    // unchanged.
    const QModelIndex at = m_model->index(row - 1, column);
    if (!at.isValid())
        return;
    m_view->setCurrentIndex(at);
    m_view->scrollTo(at);
}

bool WorkListGrid::find(bool forward)
{
    const auto [row, column] = currentCell();
    const auto cs = m_findBar->matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString text = m_findBar->text();
    // The search begins just past the current cell. With four columns, a forward search from (3,
    // 2) looks at (3, 3) first.
    const auto match = m_model->findMatch(row, column, text, forward, cs);
    if (match.first < 0) {
        // Nothing stays selected that could pass for a match.
        if (!text.isEmpty()) {
            m_findBar->setStatus(QStringLiteral("찾을 수 없습니다"));
            m_view->selectionModel()->clearSelection();
            m_view->selectionModel()->clearCurrentIndex();
        }
        return false;
    }
    // A hit clears any earlier not-found status.
    m_findBar->setStatus(QString());
    setCurrentCell(match.first, match.second);
    return true;
}

void WorkListGrid::updateHighlight()
{
    const auto cs = m_findBar->matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // An empty text switches the delegate's highlighting off.
    m_delegate->setHighlight(m_findBar->highlight() ? m_findBar->text() : QString(), cs);
    // The delegate's change raises no model signal, so the viewport is repainted by hand.
    m_view->viewport()->update();
}

void WorkListGrid::showBusy(const QString &caption) { m_busy->showCaption(caption); }
void WorkListGrid::hideBusy() { m_busy->hide(); }
