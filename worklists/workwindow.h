#pragma once

#include <QWidget>

#include <functional>

class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A work window: a borderless, maximised child of the main window's work area, one per kind,
// freed with its whole work list when it is closed. The top bar carries the window's own controls
// and the "창닫기" button; the body below holds its grid.
class WorkWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WorkWindow(const QString &caption, QWidget *parent = nullptr);

    QPushButton *closeButton() const { return m_close; }
    QHBoxLayout *topBar() const { return m_topBar; }
    QVBoxLayout *body() const { return m_body; }

    // Closes the window, or the work-area frame it sits in.
    void closeWindow();

protected:
    // The work windows' own controls: a named button of the top bar's height, and a group that
    // fills the bar's height.
    static QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent);
    static QGroupBox *makeGroup(const QString &caption, QWidget *parent);
    // Return and Enter in a scan box call `pressed` with the key (a failure is reported, not
    // thrown) and go no further.
    static void onEnter(QLineEdit *box, std::function<void(int key)> pressed);

private:
    QPushButton *m_close;
    QHBoxLayout *m_topBar;
    QVBoxLayout *m_body;
};
