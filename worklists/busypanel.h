#pragma once

#include <QFrame>

class QLabel;

// A panel with a bold caption laid over the middle of its parent while long work runs
// ("처리중입니다..." and the like). It follows the parent's size.
class BusyPanel : public QFrame
{
    Q_OBJECT
public:
    explicit BusyPanel(QWidget *parent);

    void showCaption(const QString &caption);
    void setCaption(const QString &caption);
    QString caption() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recentre();
    QLabel *m_caption;
};
