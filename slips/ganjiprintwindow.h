#pragma once

#include "worklists/workwindow.h"

#include <QPointer>

class BusyPanel;
class FormatHelpPanel;
class PrintOrderList;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class SheetImport;
class WorkListGrid;
class WorkListModel;

// The slip window: a delivery list imported from a workbook, the fields a slip shows in their
// order, and a search box into which the operator scans each book's key; the first row holding
// it prints at once as one separator slip, and the box is ready for the next scan.
class TfrmGanjiPrint : public WorkWindow
{
    Q_OBJECT
public:
    explicit TfrmGanjiPrint(QWidget *parent = nullptr);

    WorkListGrid *grid() const { return AdvColumnGrid1; }
    QLabel *countLabel() const { return Label1; }
    QComboBox *searchKey() const { return ComboBox1; }
    QLineEdit *searchBox() const { return Edit1; }
    PrintOrderList *printOrder() const { return m_printOrder; }
    QListWidget *checkList() const;
    BusyPanel *busyPanel() const;
    FormatHelpPanel *formatHelp() const { return Panel4; }
    QPushButton *fileOpenButton() const { return btnFileOpen; }
    QPushButton *formatButton() const { return Button1; }
    QPushButton *clearButton() const { return btnClear; }

    // "파일 Open": the open dialog, then importSheet().
    void btnFileOpenClick();
    // Appends the rows of a workbook after the last row; returns the number of rows added.
    int importSheet(const QString &path);
    void Button1Click();
    void Button2Click();
    // Enter in the search box searches the list and prints; other keys are the box's own.
    void Edit1KeyDown(int key);
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void btnClearClick();
    void btnCloseClick();
    void FormShow();

    // The row that the search box's text finds with the chosen key, or -1.
    int findRow(const QString &typed) const;
    // Prints the slip of a data row at once and readies the search box for the next scan.
    void PrintSlip(int row);
    // The slip's field slots from the print order list.
    QList<int> fieldSlots() const;

    static void setupModel(WorkListModel *model);

protected:
    void showEvent(QShowEvent *event) override;

private:
    WorkListGrid *AdvColumnGrid1;
    QPushButton *btnFileOpen;
    QPushButton *Button1;
    QLabel *Label1;
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QPushButton *btnClear;
    PrintOrderList *m_printOrder;
    FormatHelpPanel *Panel4;
    SheetImport *m_import;
    bool m_shown = false;
};

// The program-wide reference to the open window of this kind; null once it is closed.
extern QPointer<TfrmGanjiPrint> frmGanjiPrint;
