#pragma once

#include "worklists/sheetexport.h"
#include "worklists/workwindow.h"

#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class FormatHelpPanel;
class ModelSurveyHost;
class PageLoader;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SheetImport;
class SurveyControl;
class TkyoboText_Thread;
class WorkListGrid;
class WorkListModel;

// The price survey window: a list of books from a workbook, surveyed against the online bookstore
// by the search worker (list price, ISBN-13, sale status, result mark), paused, resumed or stopped
// by the operator and saved as a workbook. The window is idle, running or paused; each state sets
// all eight job buttons at once.
class TfrmPriceInvest : public WorkWindow
{
    Q_OBJECT
public:
    enum class State { Idle, Running, Paused };

    explicit TfrmPriceInvest(QWidget *parent = nullptr);
    ~TfrmPriceInvest() override;

    WorkListGrid *grid() const { return AdvColumnGrid1; }
    State state() const { return m_state; }
    QLabel *countLabel() const { return Label1; }
    QLabel *statusLabel() const { return txtLabel; }
    QLabel *noticeBar() const { return AdvPanel1; }
    QProgressBar *progressBar() const { return sGauge1; }
    FormatHelpPanel *formatHelp() const { return Panel4; }
    // "조사처": "서점" (the bookstore's pages) or "도서정보 API" (the book-information service,
    // chosen only while ApiKey is set).
    QComboBox *sourceBox() const { return cmbSource; }
    static inline const QString BookstoreSourceText = QStringLiteral("서점");
    static inline const QString ServiceSourceText = QStringLiteral("도서정보 API");
    // True while a worker thread still runs (also a stopped one that is ending).
    bool workerRunning() const;

    void btnFileOpenClick();
    void Button3Click();
    void Button2Click();
    void btnStartClick();
    void btnPauseClick();
    void btnResumeClick();
    void btnStopClick();
    void btnClearClick();
    void btnExcelSaveClick();
    void btnCloseClick();
    void AdvColumnGrid1ButtonClick(int row, int column);

    // Appends the rows of a workbook; returns the number of rows added.
    int importSheet(const QString &path);
    // Writes the grid to a workbook without asking; true when it was written.
    bool exportSheet(const QString &path);

    // How "VIEW" opens a detail page (the desktop's browser); tests put their own.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    // The grid's columns, alignments, backgrounds and "VIEW" buttons.
    static void setupModel(WorkListModel *model);
    // What "엑셀저장" writes: the columns from "순번" on, the ISBN column as text cells.
    static SheetExport::Settings exportSettings();
    // The notice under the button bar, as markup.
    static QString noticeMarkup();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setState(State state);
    // Stops the worker and waits until its thread has ended; it writes nothing more.
    void stopWorker();
    void placeProgressBar();
    // The service can be chosen only while its key is set; without one the bookstore is chosen.
    void refreshSources();
    bool eventFilter(QObject *watched, QEvent *event) override;

    WorkListGrid *AdvColumnGrid1;
    QPushButton *btnFileOpen;
    QPushButton *Button3;
    QLabel *Label1;
    QPushButton *btnStart;
    QPushButton *btnPause;
    QPushButton *btnResume;
    QPushButton *btnStop;
    QLabel *txtLabel;
    QComboBox *cmbSource;
    QPushButton *btnClear;
    QPushButton *btnExcelSave;
    QLabel *AdvPanel1;
    QProgressBar *sGauge1;
    FormatHelpPanel *Panel4;

    State m_state = State::Idle;
    SheetImport *m_import;
    PageLoader *m_loader;
    ModelSurveyHost *m_host;
    std::shared_ptr<SurveyControl> m_control;
    TkyoboText_Thread *m_worker = nullptr;
    std::function<bool(const QUrl &)> m_openUrl;
};

// The program-wide reference to the open window of this kind; null once it is closed.
extern QPointer<TfrmPriceInvest> frmPriceInvest;
