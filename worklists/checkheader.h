#pragma once

#include <QHeaderView>

class WorkListModel;

// Column header whose section 0 carries a check box that checks or clears every row.
// A click on any other section sorts by that column, alternating the order; a press that drags or
// resizes a section sorts nothing. New rows (a load, an import) clear the sort indicator: they
// arrive in file order.
class CheckHeader : public QHeaderView
{
    Q_OBJECT
public:
    CheckHeader(WorkListModel *model, QWidget *parent = nullptr);

    QRect checkBoxRect(const QRect &section) const;
    void clearSortIndicator();

signals:
    void sortRequested(int column, Qt::SortOrder order);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool onSectionHandle(int x) const;
    // The press under way is on the check-all box.
    bool onCheckBox() const;

    WorkListModel *m_model;
    int m_pressed = -1;
    QPoint m_pressPosition;
    bool m_pressResizes = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
