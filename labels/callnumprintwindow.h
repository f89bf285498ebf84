#pragma once

#include "labels/callnumlist/callnumlist.h"
#include "worklists/sheetexport.h"
#include "worklists/workwindow.h"

#include <QPointer>

class BusyPanel;
class FormatHelpPanel;
class SheetImport;
class LabelDataSet;
class MarcWorkListFile;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WorkListGrid;
class WorkListModel;

// The label window: the call-number work list, filled from MARC files or spreadsheets, from
// which cover and spine labels are printed and which can be saved as a spreadsheet.
class TfrmCallNumPrint : public WorkWindow
{
    Q_OBJECT
public:
    // Grid columns.
    using Column = CallNumList::Column;
    using enum CallNumList::Column;

    explicit TfrmCallNumPrint(QWidget *parent = nullptr);
    ~TfrmCallNumPrint() override;

    WorkListGrid *grid() const { return AdvColumnGrid1; }
    QCheckBox *utf8Box() const { return CB_UTF8; }
    // "복본별": ticked, a MARC load gives one row per copy instead of one per record.
    QCheckBox *copiesBox() const { return CB_Copies; }
    QLabel *marcCountLabel() const { return Label7; }
    QLabel *sheetCountLabel() const { return Label1; }
    QLineEdit *libraryName() const { return edtLibraryName; }
    BusyPanel *noticePanel() const;
    bool isLoading() const { return m_loading; }

    void btnFileOpenClick();
    // Loads a MARC file into the work list, replacing it. Returns false when the load was cut short.
    bool loadMarcFile(const QString &path);
    // Appends the rows of the file's records: one per record, or one per copy when byCopies.
    void MarcParcing(const MarcWorkListFile &file, bool byCopies = false);
    void FormActivate();

    // Spreadsheets: import (Button1), the format help panel (Button8), export (Button4).
    void Button1Click();
    void Button8Click();
    void Button4Click();
    // Appends the rows of a workbook; returns the number of rows added.
    int importSheet(const QString &path);
    // Writes the work list to a workbook without asking; true when it was written.
    bool exportSheet(const QString &path);
    FormatHelpPanel *formatHelp() const { return m_formatHelp; }

    // Label output: cover labels (Button5), spine labels (Button6).
    void Button5Click();
    void Button6Click();
    // Template settings: cover (Button2), spine (Button3) — properties, then the editor.
    void Button2Click();
    void Button3Click();
    // Appends one label record per ticked row, in list order: fld1–fld6 from the call-number
    // columns, fld7 the institution name as typed.
    bool FillLabelData(LabelDataSet &dataSet) const;
    // Template files are looked up in the working directory; tests point elsewhere.
    void setTemplateFolder(const QString &folder) { m_templateFolder = folder; }

    // The work list's columns, widths, alignments and colours, for this window and headless use.
    static void setupGrid(WorkListGrid *grid);
    static void setupModel(WorkListModel *model);
    // What the export writes: columns "No" to "등록번호(049$l)", the ISBN column as text cells.
    static SheetExport::Settings exportSettings();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QGroupBox *makeGroup(const QString &caption);
    void setLoading(bool loading);
    void repaintNow(QWidget *widget);
    int checkedRows() const;
    QString templatePath(const QString &templateName) const;
    void previewLabels(const QString &templateName);
    void editLabels(const QString &templateName);

    WorkListGrid *AdvColumnGrid1;
    QCheckBox *CB_UTF8;
    QCheckBox *CB_Copies;
    QPushButton *btnFileOpen;
    QLabel *Label7;
    QPushButton *Button1;
    QPushButton *Button8;
    QLabel *Label1;
    QPushButton *Button2;
    QPushButton *Button3;
    QLineEdit *edtLibraryName;
    QPushButton *Button5;
    QPushButton *Button6;
    QPushButton *Button4;
    bool m_loading = false;
    bool m_closing = false;
    QString m_templateFolder;
    SheetImport *m_import;
    FormatHelpPanel *m_formatHelp;
};

// The program-wide reference to the open window of this kind; null once it is closed.
extern QPointer<TfrmCallNumPrint> frmCallNumPrint;
