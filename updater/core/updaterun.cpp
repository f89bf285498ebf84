/*
 * Carries out one update run on the caller's thread. run connects the FTP client, then walks the
 * server's mirror from the root and records every file's path, size and permissions. It then reads
 * the server's version from the database and compares it with the marker in the installed main
 * program. Only when the server is newer is a plan built from the walk. DownFile then fetches each
 * planned file into a DownloadBatch, with its digest from the integrity list when the mirror has
 * one, and settles the batch each time it fills. A single timer throttles every progress signal,
 * and the FTP client shares the cancel flag.
 */
#include "updater/core/updaterun.h"

#include "shell/core/programfiles.h"
#include "updater/core/checksumlist.h"
#include "updater/core/downloadbatch.h"
#include "updater/core/mirrorname.h"
#include "updater/core/versioncompare.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace {

// Whether two names are those of one file in the installation: on Windows file names ignore case,
// so "quenda.exe" on the server is the main program there.
bool sameName(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

// An error that ends the run (a folder that cannot be listed or created); its text is reported.
struct RunError {
    QString text;
};

const QString kFailed = QStringLiteral("처리 실패!!!\r\n");
// News for the window: a few times a second is what a person can follow.
constexpr qint64 kProgressIntervalMs = 200;
// Compared with the number of slashes in a remote folder path: "/" has one, and each level below
// it adds one.
constexpr qsizetype kDeepestFolder = 64;

} // namespace

// The object's address goes into the connection name, so two runs alive at once register different
// named connections.
UpdateRun::UpdateRun(UpdateConfig config, MessageFn message, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_message(std::move(message)),
      m_connection(QStringLiteral("quenda-update-%1").arg(reinterpret_cast<quintptr>(this)))
{ }

UpdateRun::~UpdateRun() = default;

// An existing connection of this name is reused without opening it; otherwise a MySQL one is
// added. The settings are applied in both cases. A failure is only reported, because version_chk
// tries to open the connection again.
void UpdateRun::openDatabase()
{
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
        ? QSqlDatabase::database(m_connection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connection);
    db.setHostName(m_config.host);
    db.setPort(m_config.dbPort);
    db.setDatabaseName(m_config.dbName);
    db.setUserName(m_config.dbUser);
    db.setPassword(m_config.password);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(m_config.connectTimeoutSeconds));
    if (!db.open())
        m_message(QStringLiteral("DB연결 실패!!!\r\n") + db.lastError().text());
}

void UpdateRun::closeDatabase()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    // The handle returned by database() is a temporary that is gone before removeDatabase, so no
    // handle to the connection is still alive when it is removed.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void UpdateRun::run()
{
    // Every run starts from the root with empty lists, so a second run on the same object does not
    // mix its results with the first.
    sPath = QStringLiteral("/");
    clearLists();
    emit workChanged(QStringLiteral("서버에 접속중입니다."));
    if (!ConnectServer()) {
        m_message(QStringLiteral("Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 되어 있지 않거나\r\r서버에 "
                                 "접속할수 없는 계정입니다.\r"));
    } else {
        try {
            emit workChanged(QStringLiteral("UPDATE를 위해 정보를 수집중에 있습니다."));
            // Emptied before the walk, so a failed walk removes only folders that this walk made.
            m_createdFolders.clear();
            try {
                ReadFTP(sPath);
            } catch (const RunError &) {
                removeCreatedFolders(); // a walk that did not end leaves no folders behind
                throw;
            }
            // When the walk found no file, or the run was stopped during it, the version check and
            // the download are skipped.
            if (!NameList.isEmpty() && !m_cancel) {
                emit workChanged(QStringLiteral("UPDATE할 파일의 목록을 작성중입니다."));
                ScanFile_withDB();
            }
        } catch (const RunError &error) {
            m_message(error.text);
        }
    }
    // The FTP session ends whether the run succeeded or not, and the lists are cleared, so nothing
    // is held between runs.
    m_ftp.reset();
    clearLists();
}

void UpdateRun::clearLists()
{
    NameList.clear();
    SizeList.clear();
    PermList.clear();
    DownFileU.clear();
    DownFileN.clear();
    DownFileS.clear();
    DownTSize = 0;
}

bool UpdateRun::ConnectServer()
{
    FtpClient::Account account;
    account.host = m_config.host;
    account.port = m_config.ftpPort;
    account.user = m_config.ftpUser;
    account.password = m_config.password;
    account.caFile = m_config.ftpCaFile;
    account.connectTimeoutSeconds = m_config.connectTimeoutSeconds;
    account.stallSeconds = m_config.connectTimeoutSeconds;
    m_ftp = std::make_unique<FtpClient>(account);
    // The client watches the same atomic flag, so cancel() from another thread can break off a
    // transfer in progress.
    m_ftp->setCancelFlag(&m_cancel);
    if (!m_ftp->connectToServer()) {
        // A failed connection leaves m_ftp null; ChangeDir and DownFile both check for that.
        m_ftp.reset();
        return false;
    }
    emit workChanged(QStringLiteral("서버에 접속되었습니다.."));
    emit FTPConnected();
    return true;
}

QList<FtpItem> UpdateRun::ChangeDir(const QString &path)
{
    QList<FtpItem> items;
    QStringList unreadable;
    // A stop turns into a RunError at the next folder listed, and run then removes the folders
    // made so far.
    if (m_cancel)
        throw RunError{QStringLiteral("%1: the update was stopped").arg(path)};
    if (!m_ftp || !m_ftp->list(path, &items, &unreadable))
        throw RunError{QStringLiteral("%1: %2").arg(path, m_ftp ? m_ftp->errorString() : QString())};
    // A line that cannot be read costs its own entry only.
    for (const QString &line : unreadable)
        emit workChanged(QStringLiteral("읽을 수 없는 목록 줄을 건너뜁니다: ") + path + line.simplified());
    return items;
}

void UpdateRun::removeCreatedFolders()
{
    // Deepest first; a folder that holds anything by now is not ours to remove.
    for (qsizetype i = m_createdFolders.size() - 1; i >= 0; --i)
        QDir().rmdir(m_createdFolders[i]);
    m_createdFolders.clear();
}

bool UpdateRun::isReservedName(const QString &path, const QString &name) const
{
    // At the root, the names under which new programs wait for the closing step are ours: a
    // server entry by such a name would be taken for a downloaded program.
    return path == QLatin1String("/") &&
        (sameName(name, ProgramFiles::mainProgram() + QStringLiteral(".temp")) ||
         sameName(name, ProgramFiles::updaterProgram() + QStringLiteral(".temp")));
}

// A depth-first walk that goes through each listing from its end. For a listing [a.bin, d/,
// z.bin], /z.bin is recorded first, then everything under /d/, then /a.bin; the plan and the
// download keep this order.
void UpdateRun::ReadFTP(const QString &path)
{
    // A server whose folders never end (each listing naming a deeper one) must not end the program.
    if (path.count(QLatin1Char('/')) > kDeepestFolder)
        throw RunError{QStringLiteral("%1: folders nested deeper than %2 levels").arg(path).arg(kDeepestFolder)};
    const QList<FtpItem> items = ChangeDir(path);
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const FtpItem &item = items[i];
        // Entries that are neither files nor folders are passed over without a note.
        if (item.kind == FtpItem::Kind::Other)
            continue;
        if (!MirrorName::isSafe(item.name) || isReservedName(path, item.name)) {
            emit workChanged(QStringLiteral("허용되지 않는 이름을 건너뜁니다: ") + path + item.name.simplified());
            continue;
        }
        // Files are only recorded here; nothing is downloaded before the version check.
        if (item.kind == FtpItem::Kind::File) {
            showName(item.name);
            NameList << path + item.name;
            SizeList << item.size;
            PermList << item.permissions;
            continue;
        }
        // mid(1) drops the leading slash: path "/d0/" and name "x" give "d0/x" under the
        // installation folder.
        const QString relative = (path + item.name).mid(1);
        const QString local = m_config.folder + relative;
        // A folder that already exists is not recorded, so removeCreatedFolders never touches it.
        if (!QFileInfo(local).isDir()) {
            // mkdir makes a single level; its parent exists already, because the walk made or
            // found it one call earlier.
            if (!QDir(m_config.folder).mkdir(relative))
                throw RunError{QStringLiteral("%1: the folder cannot be created").arg(QDir::toNativeSeparators(local))};
            m_createdFolders << local;
        }
        ReadFTP(path + item.name + QLatin1Char('/'));
    }
}

// Takes the "version" column of the first row the query returns. On any error the error is
// reported, the connection is closed and the server version is emptied. The tests show that an
// empty server version is never newer than an installed version, empty or not.
bool UpdateRun::version_chk()
{
    QString server_version;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QString error;
        // Opens again here when openDatabase failed, or when an earlier check closed the
        // connection.
        if (!db.isOpen() && !db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(kVersionQuery)) {
                error = query.lastError().text();
            } else if (query.next()) {
                const int column = query.record().indexOf(QStringLiteral("version"));
                if (column < 0)
                    error = QStringLiteral("Field 'version' not found");
                else
                    server_version = query.value(column).toString();
            }
        }
        if (!error.isEmpty()) {
            m_message(kFailed + error);
            db.close();
            server_version.clear();
        } else if (server_version.isEmpty()) {
            m_message(QStringLiteral("서버테이블에 버전정보가 없습니다."));
        }
    }
    // The return value is not checked: a program without a marker leaves FileVersion empty, and
    // any non-empty server version is then newer ("1" against "" updates).
    ExeGetFileVersionInfo(m_config.folder + ProgramFiles::mainProgram(), P_ver);
    const QString local_version = VersionCompare::withoutDots(P_ver.FileVersion);
    if (!VersionCompare::isServerNewer(server_version, local_version))
        return false;
    m_message(QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다."));
    return true;
}

void UpdateRun::ScanFile_withDB()
{
    if (!version_chk()) {
        emit workChanged(QStringLiteral("새롭게 업데이트 할 내용이 없습니다."));
        return;
    }
    // The plan is built in NameList order, so plan index i is walk index i, which lets
    // downloadPlanned find a file's size and permissions without a search.
    for (qsizetype i = 0; i < NameList.size(); ++i) {
        const QString relative = NameList[i].mid(1);
        showName(QDir::toNativeSeparators(relative));
        DownFileU << NameList[i];
        DownFileN << m_config.folder + relative;
        // A negative (unknown) size adds 0 to the plan and to DownTSize.
        DownFileS << qMax<qint64>(SizeList[i], 0);
        DownTSize += qMax<qint64>(SizeList[i], 0);
    }
    emit workChanged(QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
    DownFile();
}

bool UpdateRun::isSpecial(const QString &remotePath) const
{
    // Only the two programs at the root match, so a file of the same name in a subfolder is an
    // ordinary file.
    return sameName(remotePath, QLatin1Char('/') + ProgramFiles::mainProgram()) ||
        sameName(remotePath, QLatin1Char('/') + ProgramFiles::updaterProgram());
}

void UpdateRun::DownFile()
{
    if (DownFileU.isEmpty() || !m_ftp)
        return;
    // With an integrity list on the server, nothing is put in place that does not match it.
    std::optional<ChecksumList> checksums;
    const QString listPath = QLatin1Char('/') + ChecksumList::kFileName;
    // The integrity list is fetched before any other file and whole into memory. The download
    // returns false, and so fails, once 64 MiB (67108864 bytes) or more have arrived.
    if (NameList.contains(listPath) || DownFileU.contains(listPath)) {
        QByteArray text;
        const bool ok = m_ftp && m_ftp->download(listPath, [&](const char *data, qsizetype size) {
            text.append(data, size);
            return text.size() < 64 * 1024 * 1024;
        });
        // A list that cannot be fetched stops the whole download, so no file is put in place
        // unchecked.
        if (!ok) {
            m_message(kFailed + QStringLiteral("%1: %2").arg(listPath, m_ftp ? m_ftp->errorString() : QString()));
            return;
        }
        checksums = ChecksumList::parse(text);
    }
    TotalDSize = 0;
    m_currentFile.clear();
    m_shownFile.clear();
    emit downloadStarted(DownTSize);
    // With batchFiles at 0 the batch holds as many files as StagedFile::batchCapacity() gives.
    DownloadBatch batch(m_config.batchFiles > 0 ? m_config.batchFiles : StagedFile::batchCapacity());
    // A stop is checked before each file; the loop ends, but the settle below still runs.
    for (qsizetype i = 0; i < DownFileU.size() && !m_cancel; ++i) {
        downloadPlanned(i, checksums ? &*checksums : nullptr, batch);
        if (batch.isFull())
            settle(batch);
    }
    // Files that arrived before a stop are whole: they are put in place all the same.
    settle(batch);
    showLastFile();
}

void UpdateRun::settle(DownloadBatch &batch)
{
    // Each file that cannot be settled has its reason reported, and the others still go in place.
    batch.settle([this](const FileDownload &, const QString &reason) { m_message(kFailed + reason); });
}

bool UpdateRun::progressDue()
{
    // Names and byte counts share this timer, so taken together they reach the window at most once
    // per 200 ms, apart from the forced showProgress(true).
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < kProgressIntervalMs)
        return false;
    m_sinceShown.start();
    return true;
}

void UpdateRun::showName(const QString &name)
{
    if (progressDue())
        emit nowWorkChanged(name);
}

void UpdateRun::showProgress(bool always)
{
    if (!progressDue() && !always)
        return;
    // fileStarted is emitted only when the shown file changes, so a file whose whole transfer
    // falls between two ticks never gets a fileStarted of its own.
    if (m_shownFile != m_currentFile) {
        m_shownFile = m_currentFile;
        emit fileStarted(m_currentFile, m_currentSize);
    }
    emit FTPWork(TotalDSize, TotalFSize);
}

void UpdateRun::showLastFile()
{
    if (m_currentFile.isEmpty())
        return;
    // The last file's transfer failed or was stopped: TotalFSize still holds the bytes it reached.
    if (!m_currentArrived) {
        showProgress(true); // the bars stay where the transfer stopped
        return;
    }
    // The last file counts in TotalDSize already; the window adds the file's own bytes to it.
    TotalDSize -= m_currentSize;
    TotalFSize = m_currentSize;
    showProgress(true);
    TotalDSize += m_currentSize;
    emit FTPWorkEnd();
}

void UpdateRun::downloadPlanned(qsizetype i, const ChecksumList *checksums, DownloadBatch &batch)
{
    const QString &remote = DownFileU[i];
    const qint64 size = DownFileS[i];
    // Resets the per-file state before the transfer, so a failed file leaves m_currentArrived
    // false for showLastFile.
    TotalFSize = 0;
    m_currentFile = remote;
    m_currentSize = size;
    m_currentArrived = false;
    showProgress(false);

    FileDownload file;
    file.remotePath = remote;
    // The main program and the updater arrive under ".temp" names and wait there for the closing
    // step; isReservedName keeps server entries of those names out of the walk.
    file.targetPath = DownFileN[i] + (isSpecial(remote) ? QStringLiteral(".temp") : QString());
    // The plan follows the list of names; a plan made otherwise is looked up.
    const qsizetype listed = i < NameList.size() && NameList[i] == remote ? i : NameList.indexOf(remote);
    file.expectedSize = listed >= 0 ? SizeList[listed] : -1;
    const int permissions = listed >= 0 ? PermList[listed] : -1;
    // 0111 tests the execute bits for owner, group and others; any one of them makes the file
    // executable.
    file.executable = isSpecial(remote) || (permissions >= 0 && (permissions & 0111));
    QString error;
    const QString relative = remote.mid(1);
    // The integrity list is the one file without a digest of its own. Any other file missing from
    // the list fails here and is never fetched.
    if (checksums && relative != ChecksumList::kFileName) {
        file.expectedDigest = checksums->digest(relative);
        if (file.expectedDigest.isEmpty())
            error = QStringLiteral("%1: not listed in %2").arg(remote, ChecksumList::kFileName);
    }

    // fetch is not called once an error is set; the error is reported, and the file's size is
    // never added to TotalDSize.
    const bool ok = error.isEmpty() &&
        batch.fetch(
            *m_ftp, file,
            [&](qint64 done) {
                TotalFSize = done;
                showProgress(false);
            },
            &error);
    if (!ok) {
        m_message(kFailed + error);
        return;
    }
    m_currentArrived = true;
    TotalFSize = 0;
    // TotalDSize grows by the planned size, which is 0 for an unknown size, and not by the bytes
    // actually received.
    TotalDSize += size;
}
