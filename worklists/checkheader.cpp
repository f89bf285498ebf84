#include "checkheader.h"

#include "worklistmodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

CheckHeader::CheckHeader(WorkListModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_model(model)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(model, &WorkListModel::checkStateChanged, this, [this] { viewport()->update(); });
}

QRect CheckHeader::checkBoxRect(const QRect &section) const
{
    QStyleOptionButton option;
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    return QRect(section.left() + 4, section.center().y() - box.height() / 2, box.width(), box.height());
}

void CheckHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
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
    m_pressed = logicalIndexAt(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
}

void CheckHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(event->position().toPoint());
    QHeaderView::mouseReleaseEvent(event);
    if (section < 0 || section != m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = -1;
    if (section == 0 && m_model->hasCheckColumn()) {
        m_model->setAllChecked(!m_model->allChecked());
        return;
    }
    m_sortOrder = (m_sortColumn == section && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = section;
    setSortIndicatorShown(true);
    setSortIndicator(section, m_sortOrder);
    emit sortRequested(section, m_sortOrder);
}
