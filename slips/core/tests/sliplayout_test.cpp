/*
 * Checks SlipLayout::layout and SlipLayout::slotsFor against coordinates worked out by hand. The
 * fake height function makes a size-18 line advance 180 + 10 = 190 units, the size-35 slip number
 * 350 + 10 = 360, and an edge tick 50 + 600 = 650, so every expected y can be traced. lines() and
 * marks() split the returned drawings by colour, black for field text and silver for the "|"
 * marks, so tests can count each kind. Slot lists are padded with NoField up to SlotCount before
 * layout sees them.
 */
#include "slips/core/sliplayout.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// A face whose lines are ten units high per point, whatever the text.
int tenPerPoint(const QString &, int pointSize) { return pointSize * 10; }

constexpr int Width = 4800;
const QColor Black = SlipLayout::fieldColour();
const QColor Silver = QColor(0xC0, 0xC0, 0xC0);

QList<SlipDrawing> lines(const QList<SlipDrawing> &drawings)
{
    QList<SlipDrawing> out;
    for (const SlipDrawing &d : drawings)
        if (d.colour == Black)
            out << d;
    return out;
}

// Keeps the silver "|" marks of one size: 18 for the placeholders that stand for unticked fields,
// 5 for the edge ticks.
QList<SlipDrawing> marks(const QList<SlipDrawing> &drawings, int pointSize)
{
    QList<SlipDrawing> out;
    for (const SlipDrawing &d : drawings)
        if (d.colour == Silver && d.pointSize == pointSize)
            out << d;
    return out;
}

// Pads to SlotCount with NoField, so {0, 2, 1} is slip number, ISBN column 2, then four empty
// slots.
QList<int> fieldSlots(std::initializer_list<int> codes)
{
    QList<int> s(codes);
    while (s.size() < SlipLayout::SlotCount)
        s << SlipLayout::NoField;
    return s;
}

const QStringList Row5 = {QStringLiteral("5"),
                          QStringLiteral("9788972923107"),
                          QStringLiteral("경제개혁이 나라를 살린다"),
                          QStringLiteral("1245634"),
                          QStringLiteral("oo서점"),
                          QString(),
                          QString()};

} // namespace

void PrintTo(const SlipDrawing &d, std::ostream *os)
{
    *os << '"' << d.text.toStdString() << "\" size " << d.pointSize << " at (" << d.x << ", " << d.y << ") "
        << d.colour.name().toStdString();
}

TEST(SlipLayout, ExampleSlipNumberTitleIsbn)
{
    const QList<SlipDrawing> got = SlipLayout::layout(fieldSlots({0, 2, 1}), Row5, Width, tenPerPoint);
    QList<SlipDrawing> want = {
        {QStringLiteral("5"), 35, Black, 100, 0},
        {QStringLiteral("경제개혁이 나라를 "), 18, Black, 20, 360},
        {QStringLiteral("9788972923107"), 18, Black, 20, 550},
    };
    // Placeholders start one 190-unit step below the ISBN line: 550 + 190 = 740. There are four of
    // them, for the four unticked fields. The ticks follow straight on at 1310 + 190 = 1500 and
    // step by 650.
    int y = 740;
    for (int k = 0; k < 4; ++k, y += 190)
        want.append({QStringLiteral("|"), 18, Silver, Width - 10, y});
    for (int k = 0; k < 7; ++k, y += 650)
        want.append({QStringLiteral("|"), 5, Silver, Width - 5, y});
    EXPECT_EQ(got, want);
}

TEST(SlipLayout, MarksStandForTheUntickedFields)
{
    struct Case {
        QList<int> fieldSlots;
        int lines;
        int marks;
    };
    // Each case gives the text lines and size-18 placeholders expected; in every case the two add
    // up to seven.
    const Case cases[] = {
        {fieldSlots({1}), 1, 6},
        {fieldSlots({0, 1, 2, 3, 4, 5, 6}), 7, 0},
        {fieldSlots({}), 0, 7},
        {{3}, 1, 6}, // a short slot list: the missing fieldSlots are empty
        {{SlipLayout::NoField, 4, SlipLayout::NoField, 1, SlipLayout::NoField, SlipLayout::NoField,
          SlipLayout::NoField},
         2,
         5},
    };
    for (const Case &c : cases) {
        const QList<SlipDrawing> got = SlipLayout::layout(c.fieldSlots, Row5, Width, tenPerPoint);
        EXPECT_EQ(lines(got).size(), c.lines);
        EXPECT_EQ(marks(got, 18).size(), c.marks);
        const QList<SlipDrawing> ticks = marks(got, 5);
        // The seven edge ticks appear whatever is ticked, each one tick height (50) plus 600 below
        // the last.
        ASSERT_EQ(ticks.size(), 7);
        for (int k = 1; k < 7; ++k)
            EXPECT_EQ(ticks[k].y - ticks[k - 1].y, 50 + 600);
    }
}

TEST(SlipLayout, AllSevenFieldsPutTheTicksRightBelowTheLastLine)
{
    const QList<SlipDrawing> got = SlipLayout::layout(fieldSlots({1, 2, 3, 4, 5, 6, 0}), Row5, Width, tenPerPoint);
    const QList<SlipDrawing> text = lines(got);
    ASSERT_EQ(text.size(), 7);
    // Six lines at size 18, then the slip number large at the end.
    EXPECT_EQ(text.last(), (SlipDrawing{QStringLiteral("5"), 35, Black, 100, 6 * 190}));
    // With no placeholders, the ticks begin one large-line advance (350 + 10) below the slip
    // number at 1140.
    EXPECT_EQ(marks(got, 5).first().y, 6 * 190 + 360);
}

TEST(SlipLayout, SlipNumberIsLargeWhereverItStands)
{
    for (int place = 0; place < SlipLayout::SlotCount; ++place) {
        QList<int> s = {1, 2, 3, 4, 5, 6};
        s.insert(place, 0);
        const QList<SlipDrawing> text = lines(SlipLayout::layout(s, Row5, Width, tenPerPoint));
        ASSERT_EQ(text.size(), 7);
        for (int k = 0; k < 7; ++k) {
            const bool large = k == place;
            EXPECT_EQ(text[k].pointSize, large ? 35 : 18) << "line " << k;
            EXPECT_EQ(text[k].x, large ? 100 : 20) << "line " << k;
            // Lines before the number step by 190. Every line after it sits 170 lower, the
            // 360-unit advance of the large line less 190.
            EXPECT_EQ(text[k].y, k * 190 + (k > place ? 170 : 0)) << "line " << k;
        }
    }
}

TEST(SlipLayout, OnlyTheTitleIsCutToTenCharacters)
{
    struct Case {
        int column;
        QString cell;
        QString printed;
    };
    const QString longText = QStringLiteral("가나다라마바사아자차카타");
    // Column 2 is cut to its first ten UTF-16 units: "수도원에 간 CEO 이야기" keeps 4 + 1 + 1 + 1 + 3 =
    // 10. In the emoji case the tenth and eleventh units are one surrogate pair, so only nine
    // units are kept.
    const Case cases[] = {
        {2, QStringLiteral("도시탐험가들"), QStringLiteral("도시탐험가들")},
        {2, QStringLiteral("로쟈의 인문학 서재"), QStringLiteral("로쟈의 인문학 서재")},
        {2, QStringLiteral("수도원에 간 CEO 이야기"), QStringLiteral("수도원에 간 CEO")},
        {2, QStringLiteral("경제개혁이 나라를 살린다"),
         QStringLiteral("경제개혁이 나라를 ")}, // the trailing blank stays
        {2, QStringLiteral("123456789\U0001F600x"), QStringLiteral("123456789")}, // never half a character
        {4, longText, longText},
        {0, longText, longText},
    };
    for (const Case &c : cases) {
        QStringList cells(7);
        cells[c.column] = c.cell;
        const QList<SlipDrawing> text = lines(SlipLayout::layout(fieldSlots({c.column}), cells, Width, tenPerPoint));
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.first().text, c.printed);
    }
}

TEST(SlipLayout, EmptyAndMissingCellsStillTakeTheirLine)
{
    // The inspection list has six columns; its seventh field prints as an empty line.
    const QStringList six = Row5.mid(0, 6);
    // Column 6 lies past the six cells and column 5 is empty. Both still print as empty lines at 0
    // and 190, which pushes the ISBN to 380.
    const QList<SlipDrawing> got = SlipLayout::layout(fieldSlots({6, 5, 1}), six, Width, tenPerPoint);
    const QList<SlipDrawing> text = lines(got);
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text[0], (SlipDrawing{QString(), 18, Black, 20, 0}));
    EXPECT_EQ(text[1], (SlipDrawing{QString(), 18, Black, 20, 190}));
    EXPECT_EQ(text[2], (SlipDrawing{QStringLiteral("9788972923107"), 18, Black, 20, 380}));
    EXPECT_EQ(marks(got, 18).size(), 4);
}

TEST(SlipLayout, LineHeightsComeFromTheTextHeightFunction)
{
    QList<QPair<QString, int>> asked;
    // Records each text and size asked for. It returns heights 300, 100 and 7, unlike the
    // ten-per-point face, so the positions below can only come from this function.
    const auto measure = [&](const QString &text, int size) {
        asked.append({text, size});
        return size == 35 ? 300 : size == 18 ? 100 : 7;
    };
    const QList<SlipDrawing> got = SlipLayout::layout(fieldSlots({0, 1}), Row5, 1000, measure);
    EXPECT_EQ(asked.first(), qMakePair(QStringLiteral("5"), 35));
    EXPECT_EQ(asked[1], qMakePair(QStringLiteral("9788972923107"), 18));
    // The ISBN sits at 300 + 10 = 310 and the first placeholder at 310 + 100 + 10 = 420. The marks
    // sit 10 and 5 units inside the width of 1000 passed here, and the tick step is 7 + 600.
    EXPECT_EQ(lines(got)[1].y, 310);
    EXPECT_EQ(marks(got, 18).first().y, 420);
    EXPECT_EQ(marks(got, 18).first().x, 990);
    EXPECT_EQ(marks(got, 5)[1].y - marks(got, 5)[0].y, 607);
    EXPECT_EQ(marks(got, 5).first().x, 995);
}

TEST(SlipLayout, SlotsFollowTheTickedItemsByName)
{
    const QStringList names = {QStringLiteral("간지번호"), QStringLiteral("ISBN"),   QStringLiteral("도서명"),
                               QStringLiteral("재고번호"), QStringLiteral("주문처"), QStringLiteral("기타1"),
                               QStringLiteral("기타2")};
    const int no = SlipLayout::NoField;
    struct Case {
        QStringList ticked;
        QList<int> fieldSlots;
    };
    // Slots follow the order in which names were ticked, not column order. A name not in the list
    // is dropped without leaving a gap, so ISBN moves up to slot 0.
    const Case cases[] = {
        {{}, {no, no, no, no, no, no, no}},
        {{QStringLiteral("간지번호"), QStringLiteral("도서명"), QStringLiteral("ISBN")}, {0, 2, 1, no, no, no, no}},
        {{QStringLiteral("기타2"), QStringLiteral("주문처")}, {6, 4, no, no, no, no, no}},
        {names, {0, 1, 2, 3, 4, 5, 6}},
        {{QStringLiteral("저자"), QStringLiteral("ISBN")}, {1, no, no, no, no, no, no}}, // not a field here
    };
    for (const Case &c : cases)
        EXPECT_EQ(SlipLayout::slotsFor(c.ticked, names), c.fieldSlots) << c.ticked.join(u',').toStdString();

    // The inspection window's names: its "기타" prints the empty seventh column.
    const QStringList inspection = {QStringLiteral("순번"), QStringLiteral("ISBN"),   QStringLiteral("도서명"),
                                    QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판년도"),
                                    QStringLiteral("기타")};
    // Only a name's position in the list counts: 기타 is the seventh name here, so it maps to column
    // 6.
    EXPECT_EQ(SlipLayout::slotsFor({QStringLiteral("기타")}, inspection), (QList<int>{6, no, no, no, no, no, no}));
}
