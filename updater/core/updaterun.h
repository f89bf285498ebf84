#pragma once

#include "net/ftpclient.h"
#include "updater/core/updateconfig.h"
#include "updater/core/versioninfo.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class ChecksumList;
class DownloadBatch;

// One run of the updater, without widgets: the FTP walk of the server's mirror, the version check
// against the server's database and, when the server's version is greater, the download of every
// file of the mirror. It runs on a thread of its own; what the window shows arrives through the
// signals, at most a few times a second however small the files, messages for the operator through the message function (called on the run's thread,
// returning when the operator has seen the text). The database connection belongs to the thread
// that opens it: openDatabase, run and closeDatabase are called on the same thread.
class UpdateRun : public QObject
{
    Q_OBJECT
public:
    using MessageFn = std::function<void(const QString &text)>;

    UpdateRun(UpdateConfig config, MessageFn message, QObject *parent = nullptr);
    ~UpdateRun() override;

    // Opens the database connection; a failure is shown and the check later tries again.
    void openDatabase();
    // The whole run: connect, walk, check, download; then the FTP session ends and the lists go.
    void run();
    void closeDatabase();
    // Asks a running run to stop at its next step; a transfer in progress is broken off.
    void cancel() { m_cancel = true; }
    bool isCancelled() const { return m_cancel; }

    // The steps of the run.
    bool ConnectServer();
    QList<FtpItem> ChangeDir(const QString &path);
    void ReadFTP(const QString &path);
    void ScanFile_withDB();
    bool version_chk();
    void DownFile();

    // Files found on the server: remote path, size, Unix permissions (-1 unknown), same index.
    QStringList NameList;
    QList<qint64> SizeList;
    QList<int> PermList;
    // The download plan: remote path, local target path, size.
    QStringList DownFileU;
    QStringList DownFileN;
    QList<qint64> DownFileS;
    qint64 DownTSize = 0; // sum of all planned sizes
    qint64 TotalDSize = 0; // sum of the sizes downloaded so far
    qint64 TotalFSize = 0; // bytes of the current transfer so far
    TVersionInfo P_ver; // version block of the installed main program
    QString sPath; // the remote root

    // The query that reads the newest version of the main program.
    static inline const QString kVersionQuery = QStringLiteral("select * from version where TARGET ='label'");

signals:
    void workChanged(const QString &text); // the current step (edWorkLB)
    void nowWorkChanged(const QString &text); // the current file (Nowwork)
    void FTPConnected();
    void downloadStarted(qint64 totalSize); // DownTSize
    void fileStarted(const QString &remotePath, qint64 size);
    void FTPWork(qint64 totalDone, qint64 fileDone); // TotalDSize, TotalFSize
    void FTPWorkEnd();

private:
    void clearLists();
    bool isSpecial(const QString &remotePath) const;
    bool isReservedName(const QString &path, const QString &name) const;
    void removeCreatedFolders();
    void downloadPlanned(qsizetype i, const ChecksumList *checksums, DownloadBatch &batch);
    void settle(DownloadBatch &batch);
    // Whether the window is due for news (and the time runs afresh when it is).
    bool progressDue();
    void showName(const QString &name);
    void showProgress(bool always);
    void showLastFile();

    UpdateConfig m_config;
    MessageFn m_message;
    QString m_connection; // name of the database connection
    std::unique_ptr<FtpClient> m_ftp;
    std::atomic_bool m_cancel{false};
    QStringList m_createdFolders; // the local folders this run's walk made, in the order made
    QElapsedTimer m_sinceShown; // since the window last had news
    QString m_currentFile; // the file in transfer or the last one
    qint64 m_currentSize = 0;
    bool m_currentArrived = false; // its transfer has ended well
    QString m_shownFile; // the file the window shows
};
