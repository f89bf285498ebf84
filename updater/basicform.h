#pragma once

#include "shell/core/startup.h"
#include "updater/core/updateconfig.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QThread;
class UpdateRun;

// The updater's window: the current step, the overall and the per-file progress; no buttons.
// Its first activation starts the run on a thread of its own (a later one starts nothing); when
// the run ends the window closes, and closing runs the closing step once, which starts Quenda.
class TBasicFrm : public QWidget
{
    Q_OBJECT
public:
    TBasicFrm(UpdateConfig config, QString token, Startup::Launcher launch, QWidget *parent = nullptr);
    ~TBasicFrm() override;

    // The run has started.
    bool bWork = false;

    void FormActivate();
    bool isRunning() const;

signals:
    // The closing step has run.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormClose();
    void FTPConnected();
    void FTPWork(qint64 totalDone, qint64 fileDone);
    void FTPWorkEnd();
    void downloadStarted(qint64 totalSize);
    void fileStarted(const QString &remotePath, qint64 size);
    void runFinished();
    void showFromRun(const QString &text);

    UpdateConfig m_config;
    QString m_token;
    Startup::Launcher m_launch;
    UpdateRun *m_run = nullptr;
    QThread *m_thread = nullptr;
    bool m_closed = false;
    qint64 m_fileSize = 0; // FileSize
    qint64 m_totalSize = 0; // DownTSize

    QLineEdit *edWorkLB;
    QLabel *TotalSize;
    QProgressBar *ProgressBar1;
    QLabel *Nowwork;
    QProgressBar *ProgressBar2;
    QLabel *DownSize;
};
