#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A delivery list read from a workbook without a window, as the slip window imports it: sheet
// row 1 holds the titles; every later row through the last one holding a value becomes a list row
// (empty rows in between stay, empty); sheet columns 1..7 are the slip list's seven columns.
class SlipList
{
public:
    // Reads `path`; false with errorString() when it is no readable workbook.
    bool read(const QString &path);
    QString errorString() const { return m_error; }

    // The rows in list order; rows().at(0) is the list's data row 1.
    const QList<QStringList> &rows() const { return m_rows; }
    // The cell of a data row (1 ..) in grid numbering; empty past the row's end.
    QString cell(int row, int column) const;
    // Grid numbering: data rows are 1 .. rowCount()-1.
    int rowCount() const { return static_cast<int>(m_rows.size()) + 1; }

private:
    QList<QStringList> m_rows;
    QString m_error;
};
