// DurableFile on Windows: a temporary file of our name beside the target, held as a C run-time
// descriptor, flushed with _commit (FlushFileBuffers) and moved over the target write-through.

#include "shell/core/filesave/durablefile.h"
#include "shell/core/filesave/durablefilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace durablefile {

qint64 writeSome(int fd, const char *data, qint64 size)
{
    // _write takes an unsigned count, so each call is capped at 1 GiB and writeData loops for the
    // rest.
    return ::_write(fd, data, unsigned(std::min<qint64>(size, qint64(1) << 30)));
}

int syncToDisk(int fd) { return ::_commit(fd); }

qint64 sizeOf(int fd)
{
    struct _stati64 st { };
    return ::_fstati64(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

qint64 readAt(int fd, char *buffer, qint64 size, qint64 offset)
{
    // The C run-time has no positional read, so it seeks and then reads, with the same 1 GiB cap
    // as writeSome.
    if (::_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return ::_read(fd, buffer, unsigned(std::min<qint64>(size, qint64(1) << 30)));
}

int closeFile(int fd) { return ::_close(fd); }

bool processMayRun(qint64 pid)
{
    // An unknown pid fails with ERROR_INVALID_PARAMETER and counts as ended; any other failure to
    // open, such as no access, counts as possibly running.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    // A process that has not ended leaves a wait of zero time timed out.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

} // namespace durablefile

DurableFile::Platform::~Platform()
{
    if (fd >= 0)
        ::_close(fd);
    // commit clears the path once the file has been moved, so this never deletes the new target.
    if (!temporary.isEmpty())
        ::_wunlink(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(temporary).utf16()));
}

bool DurableFile::open(OpenMode mode)
{
    if (refuseMode(mode))
        return false;
    const QFileInfo info(m_path);
    removeStale(info.absolutePath());
    // Checked before any temporary file is made, so a read-only target fails here with nothing
    // left behind.
    if (info.exists() && !info.isWritable())
        return fail(QStringLiteral("쓰기 금지된 파일입니다"));
    auto platform = std::make_unique<Platform>();
    // Each attempt takes a new random name with exclusive create; only a name clash (EEXIST)
    // retries, up to 16 times, and _O_NOINHERIT keeps child processes from holding the file.
    for (int attempt = 0; platform->fd < 0 && attempt < 16; ++attempt) {
        const QString name = QDir(info.absolutePath()).filePath(temporaryName());
        platform->fd = ::_wopen(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(name).utf16()),
                                _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (platform->fd >= 0)
            platform->temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (platform->fd < 0)
        return fail(reasonFor(errno));
    m_platform = std::move(platform);
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool DurableFile::setPermissions(QFileDevice::Permissions permissions)
{
    // Set by the temporary file's path, so this also works on the file while it is still open.
    if (!m_platform || !QFile::setPermissions(m_platform->temporary, permissions))
        return fail(QStringLiteral("파일의 권한을 바꿀 수 없습니다"));
    return true;
}

bool DurableFile::commit()
{
    if (!isOpen() || !m_platform)
        return fail(QStringLiteral("파일이 열려 있지 않습니다"));
    // The descriptor must be closed before MoveFileExW replaces the target; if flushing or closing
    // fails, the target is left alone and discard deletes the temporary file.
    if (!flushToDisk() || !closeWritten()) {
        discard();
        return false;
    }
    const QString from = QDir::toNativeSeparators(m_platform->temporary);
    const QString to = QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
    // MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // MoveFileExW sets no errno, so the Windows error number goes into the text instead.
        fail(QStringLiteral("파일을 바꿀 수 없습니다 (오류 %1)").arg(GetLastError()));
        discard();
        return false;
    }
    m_platform->temporary.clear(); // it is the target now
    committed();
    return true;
}
