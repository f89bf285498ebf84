#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One text of a printed slip: drawn with its top left corner at (x, y), in slip units.
struct SlipDrawing {
    QString text;
    int pointSize = 0;
    QColor colour;
    int x = 0;
    int y = 0;

    bool operator==(const SlipDrawing &other) const = default;
};

// The separator slip that the slip and inspection windows print for one row of their list: the
// ticked fields one per line in the print order list's order, the first column in large type,
// then a silver mark at the right edge for every unticked field and seven small edge ticks far apart.
//
// Positions are slip units of 1/600 inch from the top left corner of the printable area; the
// printer scales them to its device, so a slip looks the same on any printer and in a PDF.
// Font sizes are points.
class SlipLayout
{
public:
    static constexpr int UnitsPerInch = 600;
    static constexpr int SlotCount = 7; // field lines plus placeholder marks on every slip
    static constexpr int NoField = -1; // an empty slot

    static constexpr int FieldSize = 18;
    static constexpr int FieldX = 20;
    static constexpr int LargeColumn = 0; // printed large wherever it stands
    static constexpr int LargeSize = 35;
    static constexpr int LargeX = 100;
    static constexpr int ShortColumn = 2; // cut to its first ShortLength characters
    static constexpr int ShortLength = 10;
    static constexpr int LineGap = 10; // added below every line
    static constexpr int MarkSize = 18;
    static constexpr int MarkInset = 10; // placeholder marks at page width - MarkInset
    static constexpr int TickSize = 5;
    static constexpr int TickInset = 5; // edge ticks at page width - TickInset
    static constexpr int TickCount = 7;
    static constexpr int TickStep = 600; // added to the tick's height between two ticks

    static QColor fieldColour() { return Qt::black; }
    static QColor markColour() { return QColor(0xC0, 0xC0, 0xC0); }
    static QString markText() { return QStringLiteral("|"); }

    // The height of a text in the given point size, in slip units.
    using TextHeight = std::function<int(const QString &text, int pointSize)>;

    // The field slots of a slip from a print order list: slot k holds the code of the k-th ticked
    // item, the rest NoField. `tickedItems` are the ticked item texts from the top of the list;
    // `fieldNames` are the window's items in their first order, so an item's code is its place
    // there and moving items does not change it. Texts that are no field are passed over.
    static QList<int> slotsFor(const QStringList &tickedItems, const QStringList &fieldNames);

    // The drawings of one slip. `fieldSlots` holds up to SlotCount field codes (missing slots are
    // NoField); a field code is the index of the row's cell it prints, and a code past the row's
    // cells prints as an empty line. `pageWidth` is the printable width in slip units.
    static QList<SlipDrawing> layout(const QList<int> &fieldSlots, const QStringList &cells, int pageWidth,
                                     const TextHeight &textHeight);

    // The text that a field prints: the short column cut to its first characters.
    static QString fieldText(int column, const QString &cell);
};
