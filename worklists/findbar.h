#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The search bar under a work-list grid.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool highlight() const;
    bool matchCase() const;
    void setHighlight(bool on);
    void setMatchCase(bool on);
    // The line beside the buttons: "찾을 수 없습니다" after a search that found nothing.
    QString status() const;
    void setStatus(const QString &text);

signals:
    void findNext();
    void findPrevious();
    void highlightChanged();

private:
    QLineEdit *m_edit;
    QPushButton *m_next;
    QPushButton *m_previous;
    QCheckBox *m_highlight;
    QCheckBox *m_matchCase;
    QLabel *m_status;
};
