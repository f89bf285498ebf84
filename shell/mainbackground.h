#pragma once

#include <QMdiArea>

// The work area of the main window: a soft background picture stretched over the area, the orange
// "Quenda 1.0" label across its width at 317 pixels from the top, and the two footer lines.
class MainBackground : public QMdiArea
{
    Q_OBJECT
public:
    explicit MainBackground(QWidget *parent = nullptr);

    static QString supportLine();
    static QString rightsLine();

protected:
    void paintEvent(QPaintEvent *event) override;
};
