#pragma once

// Mouse clicks on the controls of a window as the operator makes them: on a check list's tick box,
// and on an item of a drop-down list.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

// Clicks the tick box of a check list's item (not its text).
inline void clickTickBox(QListWidget *list, int row)
{
    const QRect item = list->visualItemRect(list->item(row));
    const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(item.left() + margin + indicator / 2, item.center().y()));
}

// Opens the drop-down list by a click and clicks the item; false when the list did not close.
inline bool pickComboItem(QComboBox *box, int index)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *popup = box->view();
    if (!QTest::qWaitForWindowExposed(popup->window()))
        return false;
    QTest::qWait(QApplication::doubleClickInterval() + 50); // a click so soon would be a double click
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(index, 0)).center());
    return QTest::qWaitFor([&] { return !popup->isVisible(); });
}
