#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

// Reads the first worksheet (by position, not the active one) of an .xls or .xlsx workbook into
// cell texts (see CellText), with no spreadsheet program. The format is told by the file's content:
// a zip package is read as .xlsx, an OLE2 compound file as .xls (BIFF8), whatever the name says.
//
// Rows come out in sheet order. Only rows that hold a cell with a value come out; the rows between
// them are empty. Each row's list runs from column A to its last cell (at most maxColumns).
class SheetReader
{
public:
    // Sheet row index from 0 (row 1 of the sheet is 0) and the row's cell texts. Returning false
    // stops the reading (not an error).
    using RowHandler = std::function<bool(int row, const QStringList &cells)>;
    // Told once, before the first row, how many rows the sheet seems to have (its last row index
    // + 1, or 0 when unknown). A hint only: a damaged file may say anything.
    using SizeHandler = std::function<void(int rows)>;

    enum class Format { Unknown, Xlsx, Xls };
    static Format detect(const QByteArray &head);

    void setMaxColumns(int columns) { m_maxColumns = columns; } // 0: every column
    void setSizeHandler(SizeHandler handler) { m_sizeHandler = std::move(handler); }
    // How far one part of an .xlsx package may inflate (0: the default of 256 MB).
    void setPartSizeLimit(qint64 bytes) { m_partSizeLimit = bytes; }

    // Reads a file or bytes. Returns false with errorString() on a file that is not a readable
    // workbook or breaks off while being read; rows handed out before the fault stay handed out.
    bool readFile(const QString &path, const RowHandler &onRow);
    bool readData(const QByteArray &bytes, const RowHandler &onRow);
    QString errorString() const { return m_error; }

    // Files larger than this are not read.
    static constexpr qint64 MaxFileSize = qint64(512) * 1024 * 1024;

    // The content of an open file, pipe or device, read up to `limit` bytes (a longer one is
    // refused as too large); reading stops early where the first bytes show no workbook, which
    // then is all `bytes` holds. False with the reason in `error`.
    static bool readWhole(QIODevice &in, QByteArray *bytes, QString *error, qint64 limit = MaxFileSize);

private:
    // The chunked read of a pipe or device, which has no size to check first.
    static bool readSequential(QIODevice &in, QByteArray *bytes, QString *error, qint64 limit);

    int m_maxColumns = 0;
    qint64 m_partSizeLimit = 0;
    SizeHandler m_sizeHandler;
    QString m_error;
};
