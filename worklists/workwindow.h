#pragma once

#include "worklists/sheetexport.h"

#include <QWidget>

#include <functional>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class WorkListGrid;

// A work window: a borderless, maximised child of the main window's work area, one per kind,
// freed with its whole work list when it is closed. The top bar carries the window's own controls
// and the "창닫기" button; the body below holds its grid.
//
// A scanning window (slips, inspection) also has a scan box, into which a barcode scanner types
// digits and Return without the operator looking at the screen. The box keeps the keyboard after
// every action of the window, and what a scan has to say goes to the status line under the top bar
// instead of a message box, which the next scan's Return would close unread.
class WorkWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WorkWindow(const QString &caption, QWidget *parent = nullptr);

    QPushButton *closeButton() const { return m_close; }
    QHBoxLayout *topBar() const { return m_topBar; }
    QVBoxLayout *body() const { return m_body; }
    // The line under the top bar where a scan's failure is told; hidden while it has nothing to say.
    QLabel *statusLine() const { return m_status; }

    // Closes the window, or the work-area frame it sits in.
    void closeWindow();
    // Whether the window may go now: a window with work that closing would lose asks the operator
    // first. Asked when the window is closed and when the program ends.
    virtual bool mayClose() { return true; }

    // Puts the keyboard focus into the scan box, its text (if any) selected so that the next scan
    // replaces it. Nothing in a window without a scan box.
    void readyForScan();
    // Shows the text on the status line, with a beep unless told otherwise (a save that went
    // well); an empty text hides the line.
    void showStatus(const QString &text, bool beep = true);
    // A save's outcome on the status line: a failure with a beep, the completion without.
    SheetExport::Tell statusTeller();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The work windows' own controls: a named button of the top bar's height, and a group that
    // fills the bar's height.
    static QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent);
    static QGroupBox *makeGroup(const QString &caption, QWidget *parent);
    // Makes `box` the scan box. Return and Enter in it empty the status line and call `pressed`
    // with the key (a failure is told on the status line, not thrown) and go no further; the box
    // is ready for the next scan after.
    void setScanBox(QLineEdit *box, std::function<void(int key)> pressed);
    // Runs scan work; a failure it throws is told on the status line.
    void reportOnStatusLine(const std::function<void()> &work);
    // Buttons and other controls that have nothing to do with typing: a click on one leaves the
    // keyboard where it is.
    static void keepFocusOff(const QList<QWidget *> &controls);
    // The grid of a scanning window: a plain key does not edit a cell, double-click and F2 do; a
    // scan typed into the list goes on to the scan box, and the scan box has the keyboard again
    // when an edit ends.
    void makeScanSafe(WorkListGrid *grid);

private:
    QPushButton *m_close;
    QHBoxLayout *m_topBar;
    QVBoxLayout *m_body;
    QLabel *m_status;
    QLineEdit *m_scanBox = nullptr;
};
