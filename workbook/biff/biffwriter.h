#pragma once

#include "workbook/sheettable.h"

#include <QByteArray>
#include <QString>

// Writes a new Excel 97-2003 workbook (BIFF8) with one worksheet holding a table: the Workbook
// stream, and the whole file with the stream in a compound file.
class BiffWriter
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;

    // The Workbook stream, padded to at least 4096 bytes so it never lands in the mini stream.
    static QByteArray workbookStream(const SheetTable &table, const QString &sheetName);
    // The complete .xls file.
    static QByteArray workbookFile(const SheetTable &table, const QString &sheetName);

    static QByteArray bofRecord(quint16 type); // 0x0005 globals, 0x0010 worksheet
    static QByteArray window2Record(bool selected);
    static QByteArray eofRecord();
    static void padStream(QByteArray &stream);
};
