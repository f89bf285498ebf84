#pragma once

#include "net/ftpitem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the text of an FTP LIST reply line by line, in the Unix style ("-rw-r--r-- 1 owner group
// 1234 Dec 13 01:00 name") and the DOS/IIS style ("12-13-26  01:00AM  1234 name"). A line that is
// neither, or whose size is no number, is one entry lost, not the listing: it is set aside in
// `unreadable` and the other lines are read. Names are UTF-8 and kept as the line has them,
// blanks and control characters included; what a name may be is the caller's decision.
namespace FtpListing {

QList<FtpItem> parse(const QByteArray &text, QStringList *unreadable);

} // namespace FtpListing
