#pragma once
// A small tmpfs of its own (64 KiB unless told), for saves on a full or read-only disk. Mounting
// needs root (or CAP_SYS_ADMIN); where that is not possible tests skip with skipReason().
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif

class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes = 64 * 1024)
    {
#ifdef Q_OS_LINUX
        const QByteArray where = QFile::encodeName(m_dir.path());
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_reason = QStringLiteral("no tmpfs could be mounted here (%1); run as root for the full-disk cases")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
#else
        Q_UNUSED(bytes);
        m_reason = QStringLiteral("a small tmpfs is mounted on Linux only");
#endif
    }
    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }
    // The disk's folder, with a trailing "/".
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

    qint64 freeBytes() const
    {
#ifdef Q_OS_LINUX
        struct statvfs s { };
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) == 0)
            return qint64(s.f_bavail) * qint64(s.f_frsize);
#endif
        return -1;
    }

    // Fills the disk with a file of its own until only `bytes` (whole pages) are free.
    void leaveFree(qint64 bytes)
    {
        const qint64 fill = freeBytes() - bytes;
        if (fill <= 0)
            return;
        QFile filler(path() + QStringLiteral(".filler-") + QString::number(m_fillers++));
        if (filler.open(QIODevice::WriteOnly))
            filler.write(QByteArray(fill, 'f'));
    }

    // The disk becomes read-only (true) or writable again.
    bool setReadOnly(bool readOnly)
    {
#ifdef Q_OS_LINUX
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, flags, nullptr) == 0;
#else
        Q_UNUSED(readOnly);
        return false;
#endif
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    int m_fillers = 0;
    QString m_reason;
};

// Skips the calling test, saying why, unless the disk is mounted.
#define REQUIRE_SMALL_DISK(disk)                                                                                       \
    do {                                                                                                               \
        if (!(disk).isMounted())                                                                                       \
            GTEST_SKIP() << (disk).skipReason().toStdString();                                                         \
    } while (false)
