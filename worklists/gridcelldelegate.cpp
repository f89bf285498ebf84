#include "gridcelldelegate.h"

#include "worklistmodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

GridCellDelegate::GridCellDelegate(WorkListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

void GridCellDelegate::setHighlight(const QString &text, Qt::CaseSensitivity cs)
{
    m_highlight = text;
    m_cs = cs;
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString caption = m_model->buttonCaption(index.column());
    if (!caption.isEmpty()) {
        QStyleOptionButton button;
        button.rect = option.rect.adjusted(2, 2, -2, -2);
        button.text = caption;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
        return;
    }
    if (!m_highlight.isEmpty() && index.data().toString().contains(m_highlight, m_cs)) {
        QStyleOptionViewItem marked = option;
        marked.backgroundBrush = QColor(255, 236, 140);
        painter->fillRect(option.rect, marked.backgroundBrush);
        QStyledItemDelegate::paint(painter, marked, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool GridCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (!m_model->buttonCaption(index.column()).isEmpty()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()))
                emit buttonClicked(index.row() + 1, index.column());
            return true;
        }
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
