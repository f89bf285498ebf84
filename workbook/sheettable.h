#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// How one written cell looks. Invalid colours mean "none" (automatic font colour, no fill).
struct SheetCellFormat {
    enum class Align : quint8 { General, Left, Center, Right };
    QColor background;
    QColor foreground;
    bool bold = false;
    bool italic = false;
    bool textCell = false; // written as a text cell with the text number format "@"
    // A whole number with thousands separators ("43,000") is written as a number cell shown in the
    // built-in format "#,##0", so that the sheet can sum it and shows the same text.
    bool thousands = false;
    Align align = Align::General;

    bool operator==(const SheetCellFormat &other) const = default;
};
size_t qHash(const SheetCellFormat &format, size_t seed = 0) noexcept;

struct SheetCell {
    QString text;
    quint32 format = 0; // index into SheetTable::formats(); 0 is the plain format
};

// The cells of one sheet as they are to be written, independent of the file format: rows from
// sheet row 1 down, cells from column A, each with a text and a format shared through a small
// table. Column widths are in screen pixels as the grid shows them.
class SheetTable
{
public:
    SheetTable();

    // The index of `format`, added when it is new.
    quint32 addFormat(const SheetCellFormat &format);
    const QList<SheetCellFormat> &formats() const { return m_formats; }

    QList<int> columnWidths; // pixels per sheet column; 0 or missing: the default width
    std::vector<std::vector<SheetCell>> rows;

    int columnCount() const;

    // What a cell of this table is written as: a number when the text reads as a plain decimal
    // number that a number cell shows unchanged (in a thousands format, also a whole number with
    // its thousands separators), else a text (empty texts are blank cells).
    std::optional<double> numberValue(const SheetCell &cell) const;
    // The text of a number cell's value: the cell's text without thousands separators.
    static QString numberText(const SheetCell &cell);
    // "43,000" as 43000: digits in groups of three after the first one to three; none otherwise.
    static std::optional<double> groupedNumber(const QString &text);

    // The number a text stands for when writing it as a number cell loses nothing: "1", "2018",
    // "-3", "2.5" are numbers; "0012345", "+5", "1,000", "2.50", "1e5", " 7" and texts with more
    // than 15 significant digits are not.
    static std::optional<double> plainNumber(const QString &text);

private:
    QList<SheetCellFormat> m_formats;
    QHash<SheetCellFormat, quint32> m_index;
};
