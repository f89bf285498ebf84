#pragma once

#include "worklists/sheetexport.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class WorkListModel;

// The inspection list: one row per ordered book, with the yellow mark of the inspected rows.
// Works on the rows of a work-list model (the window's grid, or a model of its own in batch use).
class InspectionList
{
public:
    enum Column { ColNo = 0, ColIsbn, ColTitle, ColAuthor, ColPublisher, ColYear, ColumnCount };

    static QStringList columnTitles();
    static QList<int> columnWidths();
    static void setupModel(WorkListModel *model);
    // What "엑셀저장" writes: the six columns with the header row, the ISBN column as text cells,
    // the cell colours (marked rows yellow).
    static SheetExport::Settings exportSettings();

    static QColor markColour() { return QColor(0xFF, 0xFF, 0x00); }
    static QColor unmarkedColour() { return QColor(0xFF, 0xFF, 0xFF); }

    explicit InspectionList(WorkListModel *model) : m_model(model) {}
    WorkListModel *model() const { return m_model; }

    int dataRowCount() const;
    // A row counts as inspected when its ISBN cell is yellow.
    bool isMarked(int row) const;
    // Gives the whole row the inspected mark and writes the ISBN-13 into its ISBN cell.
    void mark(int row, const QString &isbn13);
    // "재검수": every row white again; the texts stay.
    void unmarkAll();
    // Clear: the header row only.
    void clear();

    // The first unmarked row, from row 1 down, whose ISBN cell (trimmed) is the ISBN-13, whose
    // title cell (trimmed) is the title, or whose title reduced to letters and digits lies inside
    // the book's reduced title or holds it. An empty ISBN, title or reduced title matches nothing.
    // 0 when no unmarked row matches.
    int findMatch(const QString &isbn13, const QString &title) const;

    // Appends the rows of a workbook's first sheet: sheet columns 1 to 6 to the list's columns,
    // from sheet row 2 through the last row holding a value. False with `error` on a file that
    // cannot be read; the rows read before the fault stay.
    bool appendSheet(const QString &path, QString *error);

private:
    WorkListModel *m_model;
};

// The text with only its letters and digits (Hangul, Chinese characters and Latin letters all count).
QString KeepLettersAndDigits(const QString &text);
