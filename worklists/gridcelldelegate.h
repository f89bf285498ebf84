#pragma once

#include <QStyledItemDelegate>

class QPushButton;
class WorkListModel;

// Draws the grid's cells: the find bar's highlight behind matching text, and push buttons in the
// columns that hold cell buttons (a click on one is reported, the cell is never edited).
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // `view` owns the delegate (and a hidden push button that gives the cell buttons their look).
    GridCellDelegate(WorkListModel *model, QWidget *view = nullptr);

    void setHighlight(const QString &text, Qt::CaseSensitivity cs);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void buttonClicked(int row, int column); // grid numbering

private:
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintButton(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                     const QString &caption) const;
    void repaintCheckIndicator(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    WorkListModel *m_model;
    QPushButton *m_face = nullptr;
    QString m_highlight;
    Qt::CaseSensitivity m_cs = Qt::CaseInsensitive;
};
