#include "gridcelldelegate.h"

#include "worklistmodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

GridCellDelegate::GridCellDelegate(WorkListModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model)
{ }

void GridCellDelegate::setHighlight(const QString &text, Qt::CaseSensitivity cs)
{
    m_highlight = text;
    m_cs = cs;
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintCell(painter, option, index);
    repaintCheckIndicator(painter, option, index);
    const QColor border = m_model->columnBorder(index.column());
    if (border.isValid()) {
        const QRect r = option.rect;
        painter->save();
        painter->setPen(border);
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
}

void GridCellDelegate::paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString caption = m_model->buttonCaption(index.column());
    if (!caption.isEmpty()) {
        // A button 3 pixels narrower and lower than its cell, in the cell's font and colour.
        QStyleOptionButton button;
        button.rect = QRect(0, 0, option.rect.width() - 3, option.rect.height() - 3);
        button.rect.moveCenter(option.rect.center());
        button.text = caption;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (foreground.canConvert<QColor>())
            button.palette.setColor(QPalette::ButtonText, foreground.value<QColor>());
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        painter->save();
        const QVariant font = index.data(Qt::FontRole);
        if (font.canConvert<QFont>()) {
            painter->setFont(font.value<QFont>());
            button.fontMetrics = QFontMetrics(font.value<QFont>());
        }
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
        painter->restore();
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

void GridCellDelegate::repaintCheckIndicator(QPainter *painter, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    // The style draws the box's mark in the cell's text colour; a cell whose text is coloured
    // (white, to keep a link out of sight) would show a faded box, so the box is drawn again in
    // the view's own colours.
    if (!index.data(Qt::ForegroundRole).canConvert<QColor>())
        return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator))
        return;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem box = opt;
    box.palette = option.palette;
    box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    box.state = box.state & ~QStyle::State_HasFocus;
    switch (opt.checkState) {
    case Qt::Unchecked: box.state |= QStyle::State_Off; break;
    case Qt::PartiallyChecked: box.state |= QStyle::State_NoChange; break;
    case Qt::Checked: box.state |= QStyle::State_On; break;
    }
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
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
