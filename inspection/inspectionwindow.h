#pragma once

#include "gridrows.h"
#include "inspection/core/inspectionlist.h"
#include "inspection/core/inspectionsummary.h"
#include "inspection/core/unmatchedscans.h"
#include "worklists/sheetexport.h"
#include "worklists/workwindow.h"

#include <QPointer>

class BookLookup;
class FormatHelpPanel;
class InspectionSummaryPanel;
struct InspectionScan;
class BusyPanel;
class PrintOrderList;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class SheetImport;
class WorkListGrid;

// The inspection window ("검수"): the ordered books of a delivery, loaded from a workbook. Every
// scanned ISBN is looked up through the book-information service; the first unmarked row of that
// book is marked yellow, gets the ISBN-13, and its slip prints at once. The list with its marks
// can be saved as a workbook. Scans that match no row are kept beside the list; "검수결과" shows
// the rows checked and open and those scans, and saves both lists as one workbook.
class TfrmInspection : public WorkWindow
{
    Q_OBJECT
public:
    explicit TfrmInspection(QWidget *parent = nullptr);
    ~TfrmInspection() override;

    WorkListGrid *grid() const { return AdvColumnGrid1; }
    InspectionList &list() { return m_list; }
    QLineEdit *scanBox() const { return txtISBN; }
    QListWidget *printOrderList() const;
    PrintOrderList *printOrder() const { return m_printOrder; }
    QLabel *countLabel() const { return Label1; }
    BusyPanel *busyPanel() const;
    FormatHelpPanel *formatHelp() const { return Panel4; }
    bool isLookupRunning() const { return m_lookupRunning; }
    // The scans made while the service answered an earlier one, in order.
    const QStringList &waitingScans() const { return m_waiting; }
    // The scans since the list was loaded, re-inspected or cleared that matched no row.
    const UnmatchedScans &unmatchedScans() const { return m_unmatched; }
    InspectionSummary summary() const;
    // The scans not yet answered by the service: the one it is answering and those waiting.
    int pendingScans() const { return int(m_waiting.size()) + (m_lookupRunning ? 1 : 0); }
    // With scans not yet answered, asks before they are dropped.
    bool mayClose() override;
    InspectionSummaryPanel *summaryPanel() const { return m_summaryPanel; }

    // Event handlers.
    void btnFileOpenClick();
    void Button3Click();
    void Button2Click();
    // Enter in the scan box scans the box's text; every other key is left to the box.
    void txtISBNKeyDown(int key);
    void btnReClick();
    void btnClearClick();
    void Button1Click();
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void btnCloseClick();
    void FormShow();
    // "검수결과": shows the summary panel, or hides it when it is shown; its "엑셀저장" and "닫기".
    void btnResultClick();
    void summarySaveClick();
    void summaryCloseClick();

    // What the handlers do once the operator has chosen: import a workbook (the rows added),
    // save the list without asking (true when written).
    int importSheet(const QString &path);
    bool exportSheet(const QString &path);
    // Saves the summary's two sheets without asking; true when written.
    bool saveSummary(const QString &path);
    // Prints the slip of a matched scan's row with the ticked fields, and marks the row once the
    // slip has printed; a failure leaves the row as it was and is thrown. The scan box has the
    // keyboard after.
    void PrintSlip(const InspectionScan &scan);

    // The ticked items of the print order list, from the top; ticks an item by its text.
    QStringList tickedFields() const;
    void setFieldTicked(const QString &field, bool ticked);

    // The items of the print order list in their first order: the index is the field code (the
    // grid column a slip prints; 기타, 6, is no column and prints an empty line).
    static QStringList fieldNames();
    // The sample rows of the format help panel.
    static QList<QStringList> exampleRows();
    // The grid's columns, widths and alignments.
    static void setupGrid(WorkListGrid *grid);
    // What "엑셀저장" writes: the six columns with the header row, the cell colours (marked rows
    // yellow) and, by AdvGridExcelIO1ExportColumnFormat, the ISBN column as text cells.
    static SheetExport::Settings exportSettings();
    static bool AdvGridExcelIO1ExportColumnFormat(int gridColumn, int gridRow, int sheetColumn, int sheetRow,
                                                  const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The panel, while it is shown, follows every scan, "재검수" and Clear.
    void refreshSummary();
    // A scan: looked up (answered later), or ended at once when it needs no lookup.
    void startScan(const QString &scanned);
    void finishScan(const InspectionScan &scan, const QString &scanned);
    // The scan box has the keyboard again, unless the keyboard has gone to another window.
    void returnFocus();
    // The scan box tells, while it is empty, that a lookup runs and how many scans wait.
    void showLookupState();

    WorkListGrid *AdvColumnGrid1;
    GridRows m_rows;
    InspectionList m_list;
    QPushButton *btnFileOpen;
    QPushButton *Button3;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *txtISBN;
    QPushButton *btnRe;
    QPushButton *btnClear;
    QPushButton *Button1;
    QPushButton *btnResult;
    InspectionSummaryPanel *m_summaryPanel;
    UnmatchedScans m_unmatched;
    PrintOrderList *m_printOrder; // CheckListBox1 with SpinButton1
    FormatHelpPanel *Panel4;
    SheetImport *m_import;
    BookLookup *m_lookup;
    bool m_lookupRunning = false;
    QStringList m_waiting;
};

// The program-wide reference to the open window of this kind; null once it is closed.
extern QPointer<TfrmInspection> frmInspection;
