/*
 * Draws a check-all box over section 0 of the grid's header when the model has a check column, and
 * turns clicks into either a toggle of every row's check or a sort request. A press records its
 * section, its position and whether it started on a resize grip; a resize during the press also
 * marks it as resizing. On release, the header acts only for a left-button click on the same
 * section that neither moved past the drag distance nor resized. Sort column and order are kept
 * here and reset on row insertion or model reset.
 */
#include "checkheader.h"

#include "worklistmodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

CheckHeader::CheckHeader(WorkListModel *model, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_model(model)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    // The box's drawn state comes from allChecked, so every row check change repaints the header.
    connect(model, &WorkListModel::checkStateChanged, this, [this] { viewport()->update(); });
    connect(model, &WorkListModel::rowsInserted, this, &CheckHeader::clearSortIndicator);
    connect(model, &WorkListModel::modelReset, this, &CheckHeader::clearSortIndicator);
    connect(this, &QHeaderView::sectionResized, this, [this] {
        if (m_pressed >= 0)
            m_pressResizes = true;
    });
}

void CheckHeader::clearSortIndicator()
{
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    setSortIndicatorShown(false);
    setSortIndicator(-1, Qt::AscendingOrder);
}

bool CheckHeader::onSectionHandle(int x) const
{
    const int section = logicalIndexAt(x);
    if (section < 0)
        return false;
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(section);
    const int right = left + sectionSize(section);
    const bool afterFirst = visualIndex(section) > 0;
    // The left grip counts only after the first visual section, which has no border to its left.
    // The right grip always counts.
    return (afterFirst && x < left + grip) || x >= right - grip;
}

QRect CheckHeader::checkBoxRect(const QRect &section) const
{
    QStyleOptionButton option;
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // The box sits 4 pixels in from the section's left edge, centred vertically.
    return QRect(section.left() + 4, section.center().y() - box.height() / 2, box.width(), box.height());
}

void CheckHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    // save and restore keep the base painting's pen and brush away from the check box.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != 0 || !m_model->hasCheckColumn())
        return;
    QStyleOptionButton option;
    option.rect = checkBoxRect(rect);
    option.state = QStyle::State_Enabled | (m_model->allChecked() ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
}

void CheckHeader::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position().toPoint();
    m_pressed = logicalIndexAt(m_pressPosition);
    m_pressResizes = onSectionHandle(m_pressPosition.x());
    // A press on the check-all box is the box's alone: the view would select the whole column,
    // and the selection would show the links hidden in its cells.
    if (onCheckBox()) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

bool CheckHeader::onCheckBox() const { return m_pressed == 0 && m_model->hasCheckColumn() && !m_pressResizes; }

void CheckHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The section under the release point is taken before the base class handles the event.
    const int section = logicalIndexAt(event->position().toPoint());
    if (!onCheckBox())
        QHeaderView::mouseReleaseEvent(event);
    const bool pressed = m_pressed >= 0;
    const int pressedSection = m_pressed;
    // Clearing the press here stops later sectionResized signals from marking a finished press as
    // a resize.
    m_pressed = -1;
    // Only a click sorts: a press on a section border, or one that moved, resized or dragged.
    const bool dragged =
        (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance();
    if (!pressed || m_pressResizes || dragged)
        return;
    if (section < 0 || section != pressedSection || event->button() != Qt::LeftButton)
        return;
    if (section == 0 && m_model->hasCheckColumn()) {
        m_model->setAllChecked(!m_model->allChecked());
        return;
    }
    // Clicking column 3 three times gives ascending, descending, then ascending again. Moving to a
    // different column starts it ascending.
    m_sortOrder =
        (m_sortColumn == section && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = section;
    setSortIndicatorShown(true);
    setSortIndicator(section, m_sortOrder);
    emit sortRequested(section, m_sortOrder);
}
