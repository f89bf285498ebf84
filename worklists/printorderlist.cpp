/*
 * Shows a checkable list of print items with up and down arrow buttons that move the selected item
 * one place. Items start unchecked and 25 pixels high. They are coloured either from a given
 * background through a style sheet or, without one, from the palette with the highlight and base
 * colours swapped. items and tickedItems read the current order, so a move changes their result.
 * setTicked and select match items by exact text: setTicked sets every match, select only the
 * first.
 */
#include "worklists/printorderlist.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

// An invalid colour selects the palette branch below.
PrintOrderList::PrintOrderList(const QStringList &items, QWidget *parent) : PrintOrderList(items, QColor(), parent) { }

PrintOrderList::PrintOrderList(const QStringList &items, const QColor &background, QWidget *parent)
    : QWidget(parent), m_list(new QListWidget(this)), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_list->setObjectName(QStringLiteral("CheckListBox1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Ticking and choosing items by mouse leaves the focus where the scanner types.
    m_list->setFocusPolicy(Qt::NoFocus);
    // Items 25 pixels high on the highlight colour, or in white on the window's own colour (a style
    // sheet, so that the application's theme does not paint over it), as the operators know the list.
    // The selected item, the one the up/down buttons move, stands out in dark text on white.
    if (background.isValid()) {
        m_list->setStyleSheet(QStringLiteral("QListWidget#CheckListBox1 { background: %1; color: white; "
                                             "selection-background-color: white; selection-color: #202020; }")
                                  .arg(background.name()));
    } else {
        QPalette colours = m_list->palette();
        // The list's base takes the highlight colour and its text the highlighted-text colour; the
        // selection is then shown dark on white.
        colours.setColor(QPalette::Base, colours.color(QPalette::Highlight));
        colours.setColor(QPalette::Text, colours.color(QPalette::HighlightedText));
        colours.setColor(QPalette::Highlight, Qt::white);
        colours.setColor(QPalette::HighlightedText, QColor(0x20, 0x20, 0x20));
        m_list->setPalette(colours);
    }
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, m_list);
        // The flags leave out editing, so the item text can only be ticked and selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, 25));
    }

    auto *spin = new QWidget(this);
    spin->setObjectName(QStringLiteral("SpinButton1"));
    m_up->setObjectName(QStringLiteral("SpinButton1Up"));
    m_down->setObjectName(QStringLiteral("SpinButton1Down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    auto *spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    spinLayout->addWidget(m_up);
    spinLayout->addWidget(m_down);
    spinLayout->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addWidget(spin);

    connect(m_up, &QToolButton::clicked, this, &PrintOrderList::moveUp);
    connect(m_down, &QToolButton::clicked, this, &PrintOrderList::moveDown);
}

QStringList PrintOrderList::items() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

QStringList PrintOrderList::tickedItems() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            out << m_list->item(i)->text();
    return out;
}

// The whole ticked list is built just to count it.
int PrintOrderList::tickedCount() const { return static_cast<int>(tickedItems().size()); }

void PrintOrderList::setTicked(const QString &item, bool ticked)
{
    for (QListWidgetItem *found : m_list->findItems(item, Qt::MatchExactly))
        found->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void PrintOrderList::select(const QString &item)
{
    const QList<QListWidgetItem *> found = m_list->findItems(item, Qt::MatchExactly);
    // An unknown text clears both the selection and the current row, so the arrow buttons do
    // nothing until an item is chosen again.
    if (found.isEmpty()) {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
        return;
    }
    m_list->setCurrentItem(found.first());
}

void PrintOrderList::moveUp() { move(-1); }
void PrintOrderList::moveDown() { move(1); }

void PrintOrderList::move(int step)
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int from = m_list->row(selected.first());
    const int to = from + step;
    // A step past either end is ignored. With the top row selected, moveUp gives to = -1 and
    // nothing changes.
    if (to < 0 || to >= m_list->count())
        return;
    // The item is taken out and reinserted, not copied, so its check state travels with it.
    QListWidgetItem *item = m_list->takeItem(from); // keeps its check state
    m_list->insertItem(to, item);
    // Making the moved item current again selects it, so repeated presses keep moving the same
    // item.
    m_list->setCurrentItem(item);
}
