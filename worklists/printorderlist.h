#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QToolButton;

// The print order list of a slip-printing window: a check list of field names (CheckListBox1)
// whose ticked items, from the top, are the lines of a slip, and an up/down button pair
// (SpinButton1) that moves the selected item one place, keeping its tick and its selection.
class PrintOrderList : public QWidget
{
    Q_OBJECT
public:
    // The items on the highlight colour, as the slip window shows them.
    explicit PrintOrderList(const QStringList &items, QWidget *parent = nullptr);
    // The items in white on this background colour, as the inspection window shows them.
    PrintOrderList(const QStringList &items, const QColor &background, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    QStringList items() const;
    QStringList tickedItems() const;
    int tickedCount() const;
    void setTicked(const QString &item, bool ticked);
    // Selects the item with this text (none: clears the selection).
    void select(const QString &item);

    // SpinButton1's halves. Nothing happens with no item selected, or at the top (bottom) already.
    void moveUp();
    void moveDown();

private:
    void move(int step);

    QListWidget *m_list;
    QToolButton *m_up;
    QToolButton *m_down;
};
