#pragma once

#include <QString>
#include <QStringList>

// The version block of a program file: ten texts in the order of InfoStr. Only FileVersion is used.
struct TVersionInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTradeMarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
};

// The key names of the version block, which are the field names, in record order.
extern const QStringList InfoStr;

// Fills verInfo from the version block of the file AppName: 0 when it was read, -1 when the file
// has none (then all ten fields are empty). The main program carries its file version as a marker
// in its binary ("QUENDA-FILE-VERSION:1.0.0.2", ended by a NUL); that marker is its version block.
int ExeGetFileVersionInfo(const QString &AppName, TVersionInfo &verInfo);
