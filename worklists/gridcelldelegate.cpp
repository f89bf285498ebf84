#include "gridcelldelegate.h"

#include "worklistmodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

GridCellDelegate::GridCellDelegate(WorkListModel *model, QWidget *view) : QStyledItemDelegate(view), m_model(model)
{
    // Never shown: the widget whose style-sheet rules the cell buttons' faces are drawn by.
    if (view) {
        m_face = new QPushButton(view);
        m_face->setObjectName(QStringLiteral("cellButtonFace"));
        m_face->setFocusPolicy(Qt::NoFocus);
        m_face->hide();
    }
}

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
        paintButton(painter, option, index, caption);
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

void GridCellDelegate::paintButton(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                   const QString &caption) const
{
    // A button 3 pixels narrower and lower than its cell. The style draws its face as a push
    // button of the window's theme; the caption is drawn here in the cell's own font and colour,
    // which a style sheet would otherwise replace by its own.
    QStyleOptionButton button;
    button.rect = QRect(0, 0, option.rect.width() - 3, option.rect.height() - 3);
    button.rect.moveCenter(option.rect.center());
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.palette = option.palette;
    const QWidget *face = m_face ? static_cast<const QWidget *>(m_face) : option.widget;
    if (m_face)
        m_face->ensurePolished();
    QStyle *style = face ? face->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, face);

    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor colour = foreground.canConvert<QColor>()
        ? foreground.value<QColor>()
        : (face ? face->palette() : option.palette).color(QPalette::ButtonText);
    const QVariant cellFont = index.data(Qt::FontRole);
    const QFont font = cellFont.canConvert<QFont>() ? cellFont.value<QFont>().resolve(option.font) : option.font;
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(button.rect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    painter->restore();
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
