/*
 * Implements the part of DurableFile that both systems share: temporary names and the clean-up of
 * stale ones, checked writing, flushing with a size check, and reading back. The system calls go
 * through the durablefile functions and the Platform struct that each system's file defines. A
 * save runs in order: open (per system), writeData, which loops until each piece is written or
 * records a failure, then flushToDisk, which syncs and compares the size on disk with m_written.
 * Then commit (per system) closes through closeWritten and renames, and committed or discard ends
 * the save. m_failed latches the first error, and m_flushed keeps a second flush from syncing
 * again.
 */
#include "shell/core/filesave/durablefile.h"

#include "shell/core/filesave/durablefilesystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// A process-wide switch read through anonymousTemporaryFiles; it is atomic so that saves on any
// thread see a change.
std::atomic<bool> anonymousAllowed{true};

const QString kPrefix = QStringLiteral("~quenda-save.");
const QString kSuffix = QStringLiteral(".tmp");
// A process on another host cannot be checked, so its file counts as possibly in use until it is a
// day old by its last change.
constexpr qint64 kForeignStaleSeconds = 24 * 60 * 60; // no save on another machine takes a day
constexpr qint64 kReadBackChunk = 1024 * 1024;

// The host part of our temporary names: ASCII letters, digits and hyphens only, so that a name
// splits cleanly at its dots.
QString hostTag()
{
    QString host = QSysInfo::machineHostName().left(40);
    // Each character outside ASCII letters, digits and hyphen becomes a hyphen, so "pc.lab" gives
    // "pc-lab" and the host part never adds a dot.
    for (QChar &c : host)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
            c = u'-';
    return host.isEmpty() ? QStringLiteral("host") : host;
}

// Whether the save that made the temporary file `name` may still be running.
bool ownerMayRun(const QString &name, const QFileInfo &info)
{
    // Strips prefix and suffix and splits the rest: "~quenda-save.pc-1.4242.a3f.tmp" gives "pc-1",
    // "4242", "a3f". Any other count of parts, or a pid that is no positive number, keeps the
    // file.
    const QStringList parts = name.mid(kPrefix.size()).chopped(kSuffix.size()).split(u'.');
    if (parts.size() != 3)
        return true; // not one of ours after all
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || pid <= 0)
        return true;
    if (parts[0] != hostTag())
        return info.lastModified().secsTo(QDateTime::currentDateTime()) < kForeignStaleSeconds;
    return durablefile::processMayRun(pid);
}

} // namespace

QString DurableFile::temporaryName()
{
    // The random part is in hex; with the exclusive create in open, a clash only draws a new name
    // on the next attempt.
    return kPrefix + hostTag() + u'.' + QString::number(QCoreApplication::applicationPid()) + u'.' +
        QString::number(QRandomGenerator::global()->generate(), 16) + kSuffix;
}

QString DurableFile::shortWriteText(qint64 onDisk, qint64 written)
{
    return QStringLiteral("파일이 디스크에 다 쓰이지 않았습니다 (%1 / %2 바이트)").arg(onDisk).arg(written);
}

DurableFile::DurableFile(const QString &path, QObject *parent) : QIODevice(parent), m_path(path) { }

DurableFile::~DurableFile() { discard(); }

void DurableFile::setAnonymousTemporaryFiles(bool allowed) { anonymousAllowed = allowed; }

bool DurableFile::anonymousTemporaryFiles() { return anonymousAllowed; }

QStringList DurableFile::staleTemporaryFiles(const QString &folder)
{
    QStringList stale;
    // The filter alone also matches files of this prefix that are not ours; ownerMayRun keeps
    // those whose name does not split into three parts. Symbolic links are left out of the
    // listing.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {kPrefix + u'*' + kSuffix}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &info : entries)
        if (!ownerMayRun(info.fileName(), info))
            stale << info.absoluteFilePath();
    return stale;
}

void DurableFile::removeStale(const QString &folder)
{
    // A failed removal is ignored; the file is tried again by the next save into the folder.
    for (const QString &stale : staleTemporaryFiles(folder))
        QFile::remove(stale);
}

QString DurableFile::reasonFor(int error)
{
#ifdef EDQUOT
    // EDQUOT, where defined, and ENOSPC give the same full-disk text, which the tests compare
    // against; any other number gets the C library's message.
    if (error == EDQUOT)
        return QStringLiteral("디스크 공간이 부족합니다");
#endif
    if (error == ENOSPC)
        return QStringLiteral("디스크 공간이 부족합니다");
    return QString::fromLocal8Bit(std::strerror(error));
}

bool DurableFile::fail(const QString &reason)
{
    // Only the first reason is kept, so flushToDisk passing errorString back in, or any later
    // failure, leaves it as it was.
    if (!m_failed)
        setErrorString(reason);
    m_failed = true;
    return false;
}

void DurableFile::discard()
{
    m_platform.reset(); // closes the file and removes a temporary name
    if (isOpen())
        QIODevice::close();
}

void DurableFile::cancel() { discard(); }

bool DurableFile::refuseMode(OpenMode mode)
{
    // Refused are any read or append bit, a missing write bit, or a device already open.
    if ((mode & (ReadOnly | Append)) || !(mode & WriteOnly) || isOpen()) {
        setErrorString(QStringLiteral("DurableFile writes a new file only"));
        return true;
    }
    m_written = 0;
    m_failed = m_flushed = false;
    return false;
}

qint64 DurableFile::writeData(const char *data, qint64 size)
{
    // After the first failure every write fails, so a writer that ignores results still has commit
    // report the first reason.
    if (m_failed || !m_platform)
        return -1;
    const char *p = data;
    qint64 left = size;
    while (left > 0) {
        // A call may write less than asked (at most 1 GiB at a time), so the loop goes on from
        // where it stopped; EINTR retries the same piece.
        const qint64 n = durablefile::writeSome(m_platform->fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes makes no progress and is reported as a full disk instead of looping.
        if (n <= 0) {
            fail(reasonFor(n < 0 ? errno : ENOSPC));
            return -1;
        }
        p += n;
        left -= n;
    }
    m_written += size;
    return size;
}

bool DurableFile::flushToDisk()
{
    if (m_failed || !m_platform)
        return fail(errorString());
    if (m_flushed)
        return true;
    // The size check follows the sync: 10000 bytes written but 8192 on disk fails with the
    // short-write text "(8192 / 10000 바이트)".
    if (durablefile::syncToDisk(m_platform->fd) != 0)
        return fail(reasonFor(errno));
    const qint64 onDisk = durablefile::sizeOf(m_platform->fd);
    if (onDisk < 0)
        return fail(reasonFor(errno));
    if (onDisk != m_written)
        return fail(shortWriteText(onDisk, m_written));
    m_flushed = true;
    return true;
}

qint64 DurableFile::sizeOnDisk() { return flushToDisk() ? durablefile::sizeOf(m_platform->fd) : -1; }

QByteArray DurableFile::digestOnDisk(QCryptographicHash::Algorithm algorithm)
{
    if (!flushToDisk())
        return {};
    QCryptographicHash hash(algorithm);
    // Exactly m_written bytes are read back, so the digest covers what this device wrote; a short
    // read gives an empty array.
    if (!readBack(m_platform->fd, m_written, [&hash](QByteArrayView piece) { hash.addData(piece); }))
        return {};
    return hash.result();
}

bool DurableFile::readBack(int fd, qint64 size, const std::function<void(QByteArrayView)> &take)
{
    // The buffer holds at most 1 MiB and at least 1 byte: 3145748 bytes are read as three pieces
    // of 1048576 and one of 20, and size 0 reads nothing.
    QByteArray chunk(std::min(kReadBackChunk, std::max<qint64>(size, 1)), Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        const qint64 n =
            durablefile::readAt(fd, chunk.data(), std::min<qint64>(chunk.size(), size - offset), offset);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 means the file ended before `size` bytes.
        if (n <= 0)
            return false;
        take(QByteArrayView(chunk.constData(), n));
        offset += n;
    }
    return true;
}

bool DurableFile::closeWritten()
{
    const int closed = durablefile::closeFile(m_platform->fd);
    // Set to -1 whatever the result, so that the Platform destructor does not close the descriptor
    // again.
    m_platform->fd = -1;
    // A network file system may report a failed write only now.
    return closed == 0 || fail(reasonFor(errno));
}

void DurableFile::committed()
{
    // By now commit has cleared the temporary name, so the Platform destructor only closes handles
    // and removes nothing.
    m_platform.reset();
    QIODevice::close();
}
