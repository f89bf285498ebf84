/*
 * Finds the version marker in a program file's bytes and fills the version record from it,
 * memory-mapping the file where possible and reading it whole otherwise.
 */
#include "updater/core/versioninfo.h"

#include <QByteArrayView>
#include <QFile>

// Key names in the same order as TVersionInfo's ten fields.
const QStringList InfoStr = {
    QStringLiteral("CompanyName"),      QStringLiteral("FileDescription"), QStringLiteral("FileVersion"),
    QStringLiteral("InternalName"),     QStringLiteral("LegalCopyright"),  QStringLiteral("LegalTradeMarks"),
    QStringLiteral("OriginalFilename"), QStringLiteral("ProductName"),     QStringLiteral("ProductVersion"),
    QStringLiteral("Comments"),
};

namespace {

// Written into the main program by shell/versionmarker.cpp.
constexpr QByteArrayView kMarker("QUENDA-FILE-VERSION:");
constexpr qsizetype kLongestVersion = 64;

bool isVersionCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The dotted version after the first marker that carries one; empty when there is none.
QString findMarkedVersion(QByteArrayView bytes)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = bytes.indexOf(kMarker, from);
        if (at < 0)
            return {};
        const qsizetype start = at + kMarker.size();
        qsizetype end = start;
        while (end < bytes.size() && end - start <= kLongestVersion && isVersionCharacter(bytes[end]))
            ++end;
        const bool terminated = end == bytes.size() || bytes[end] == '\0' || bytes[end] == '\n' || bytes[end] == '\r';
        // A 65th version character stops the scan and fails the length test, so a run that is too
        // long is rejected, not cut short.
        if (end > start && end - start <= kLongestVersion && terminated)
            return QString::fromLatin1(bytes.sliced(start, end - start));
        from = at + 1;
    }
}

} // namespace

int ExeGetFileVersionInfo(const QString &AppName, TVersionInfo &verInfo)
{
    // Cleared first, so every return of -1 leaves all ten fields empty.
    verInfo = TVersionInfo{};
    QFile file(AppName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return -1;
    QString version;
    if (uchar *mapped = file.map(0, file.size())) {
        version = findMarkedVersion(QByteArrayView(reinterpret_cast<const char *>(mapped), file.size()));
        file.unmap(mapped);
    } else {
        version = findMarkedVersion(file.readAll());
    }
    if (version.isEmpty())
        return -1;
    verInfo.FileVersion = version;
    verInfo.ProductVersion = version;
    return 0;
}
