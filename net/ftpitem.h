#pragma once

#include <QString>
#include <QtGlobal>

// One entry of an FTP directory listing, as the listing line describes it.
struct FtpItem {
    enum class Kind { File, Directory, Other };

    QString name;
    Kind kind = Kind::Other;
    qint64 size = -1; // -1 when the line gave no size
    int permissions = -1; // Unix mode bits (0755) when the line gave them, otherwise -1
};
