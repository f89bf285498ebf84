#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>

class BannerView;
class MainBackground;
class QToolBar;
class QToolButton;
class QUrl;

// The main window: the frame of every job. Its toolbar opens the four work windows (one of each
// kind at a time), opens the user manual, and ends the program.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    MainBackground *workArea() const { return m_workArea; }
    QToolButton *button(const QString &objectName) const;
    QList<QToolButton *> buttons() const;
    BannerView *banner() const { return EmbeddedWB1; }
    bool bannerShown() const;

    // Opens pages outside the program; tests replace it.
    std::function<bool(const QUrl &)> openUrl;

    void spBtnexitClick();
    void spBtnlabelClick();
    void spBtnslipClick();
    void spBtnpriceClick();
    void spBtnkumsuClick();
    void spBtnmenualClick();

    void FormShow();
    void EmbeddedWB1DocumentComplete();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &caption, const QString &icon);
    void setPressed(QToolButton *pressed);
    template <typename Window>
    void openWorkWindow(QToolButton *button, QPointer<Window> &reference);

    QToolBar *ToolBar1;
    BannerView *EmbeddedWB1;
    QAction *m_bannerAction = nullptr;
    MainBackground *m_workArea;
    QToolButton *spBtnexit;
    QToolButton *spBtnlabel;
    QToolButton *spBtnslip;
    QToolButton *spBtnprice;
    QToolButton *spBtnkumsu;
    QToolButton *spBtnmenual;
    bool m_bannerLoaded = false;
};
