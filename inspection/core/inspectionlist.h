#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class InspectionRows;

// The inspection list: one row per ordered book, with the yellow mark of the inspected rows. The
// columns and their look, and the rules by which a scanned book finds its row.
class InspectionList
{
public:
    enum Column { ColNo = 0, ColIsbn, ColTitle, ColAuthor, ColPublisher, ColYear, ColumnCount };

    static QStringList columnTitles();
    static QList<int> columnWidths();
    static bool isCentred(int column);
    // A saved workbook writes the ISBN column as text cells, so no digit is lost.
    static bool isTextColumn(int column) { return column == ColIsbn; }

    static QColor markColour() { return QColor(0xFF, 0xFF, 0x00); }
    static QColor unmarkedColour() { return QColor(0xFF, 0xFF, 0xFF); }

    explicit InspectionList(InspectionRows *rows) : m_rows(rows) { }
    InspectionRows *rows() const { return m_rows; }

    int dataRowCount() const;
    bool isMarked(int row) const;
    // Gives the row the inspected mark and writes the ISBN-13 into its ISBN cell.
    void mark(int row, const QString &isbn13);
    // "재검수": every row white again; the texts stay.
    void unmarkAll();
    // Clear: no rows.
    void clear();

    // The first unmarked row, from row 1 down, whose ISBN cell (trimmed) is the ISBN-13, whose
    // title cell (trimmed) is the title, or whose title reduced to letters and digits lies inside
    // the book's reduced title or holds it. An empty ISBN, title or reduced title matches nothing.
    // 0 when no unmarked row matches.
    int findMatch(const QString &isbn13, const QString &title) const;
    // The first unmarked row whose ISBN cell (trimmed) is this ISBN-13 exactly; 0 when none is,
    // or when it is no 13-digit ISBN. For a book the service does not know.
    int findIsbn(const QString &isbn13) const;

private:
    InspectionRows *m_rows;
};

// The text with only its letters and digits (Hangul, Chinese characters and Latin letters all count).
QString KeepLettersAndDigits(const QString &text);
