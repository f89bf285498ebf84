#pragma once

#include <QFrame>

class InspectionSummary;
class QLabel;
class QPushButton;
class QTableWidget;

// The summary panel of the inspection window ("검수결과"): it lies over the inspection list and
// shows how many ordered books came and how many did not ("입고 N권 / 미입고 M권"), the rows still
// open and the scans that matched no row, with "엑셀저장" and "닫기" below. It only shows: the
// window fills it and acts on its buttons. Nothing on it takes the keyboard, so a scan made while
// it is open still goes into the scan box.
class InspectionSummaryPanel : public QFrame
{
    Q_OBJECT
public:
    explicit InspectionSummaryPanel(QWidget *over);

    void setSummary(const InspectionSummary &summary);

    QLabel *countLabel() const { return m_count; }
    QTableWidget *openGrid() const { return m_open; }
    QTableWidget *unmatchedGrid() const { return m_unmatched; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitOver();

    QLabel *m_count;
    QTableWidget *m_open;
    QTableWidget *m_unmatched;
    QPushButton *m_save;
    QPushButton *m_close;
};
