// The field query hops from line start to line start, and bytes are scanned a word at a time;
// it must agree with a plain character-by-character split of the line form (lines end at CR, LF
// or CR LF, the text at its first NUL) on any text.

#include "records/marcqueries.h"
#include "printers.h"
#include "records/rtmarc.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Start and length of the first line whose first three characters are tag, or {-1, 0}.
std::pair<qsizetype, qsizetype> firstLinePlainly(const QString &text, const QString &tag)
{
    // Walks the text character by character. A line runs to CR, LF or NUL, and a NUL ends the
    // text. A line matches when its first three characters equal tag, so a shorter tag matches
    // only a line exactly that long, and the empty tag matches only an empty line.
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] != QChar(0)) {
        const qsizetype start = pos;
        while (pos < text.size() && text[pos] != u'\r' && text[pos] != u'\n' && text[pos] != QChar(0))
            ++pos;
        if (text.mid(start, pos - start).left(3) == tag)
            return {start, pos - start};
        // CR then LF are skipped together, so "\r\n" ends one line, while "\n\r" ends two: the
        // second is an empty line before the CR.
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
    }
    return {-1, 0};
}

TEST(FieldLine, AgreesWithAPlainSplit)
{
    // The pieces mix line ends, whole and partial tags, NUL, and characters that Latin-1 holds in
    // one byte each. The byte copy therefore keeps every position of the UTF-16 text, and both
    // answers can be checked against the same split.
    const QString pieces[] = {u"\r"_s,       u"\n"_s,           u"\r\n"_s,       u"245"_s,          u"24"_s,
                              u"5"_s,        u"$a"_s,           u"x"_s,          QString(QChar(0)), u"2"_s,
                              u"\x0C\x0E"_s, u"\u00E9\u00FF"_s, u"abcdefghijk"_s};
    // The tags include a full three-character tag, shorter tags that only whole short lines can
    // match, the empty tag, a tag spanning a delimiter, and a line end that no line can hold.
    const QString tags[] = {u"245"_s, u"24"_s, u""_s, u"5$a"_s, u"x"_s, u"\r"_s, u"abc"_s};
    // A fixed seed makes every run test the same texts, so a failure repeats.
    QRandomGenerator random(2709);
    for (int round = 0; round < 8000; ++round) {
        QString text;
        const int count = int(random.bounded(14));
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        const QByteArray bytes = text.toLatin1();
        for (const QString &tag : tags) {
            SCOPED_TRACE(text.toUtf8().toPercentEncoding().toStdString() + " / " + tag.toStdString());
            const auto [start, length] = firstLinePlainly(text, tag);

            bool found = false;
            const QStringView line =
                marcqueries::fieldLine(QStringView(text), QStringView(tag), marcscan::UnitStep(), found);
            ASSERT_EQ(found, start >= 0);
            if (found) {
                // The position is checked as well as the content: the view must point into text at
                // the start the plain split found.
                ASSERT_EQ(line.data() - text.constData(), start);
                ASSERT_EQ(line.size(), length);
            }

            const QByteArray byteTag = tag.toLatin1();
            // Code page 1252 steps one byte at a time, so the byte path must land on the very same
            // offsets.
            const QByteArrayView byteLine = marcqueries::fieldLine(QByteArrayView(bytes), QByteArrayView(byteTag),
                                                                   marcscan::CodePageStep{CodePage(1252)}, found);
            ASSERT_EQ(found, start >= 0);
            if (found) {
                ASSERT_EQ(byteLine.data() - bytes.constData(), start);
                ASSERT_EQ(byteLine.size(), length);
            }
        }
    }
}

// RTMARC finds a record's lines once and looks only at their starts afterwards: its answers must
// be those of the scan over its line form, whatever lines and line ends the record holds.
TEST(FieldLine, RecordsAnswerAsTheScanOfTheirLineForm)
{
    // Besides line ends and NUL, these pieces add both delimiter forms, a complete and a cut-short
    // multibyte character, and a subfield that reaches the ISBN rule of tag 020.
    const QByteArray pieces[] = {"\r", "\n",   "\r\n", "245",          "24",   "5",   "$a",   "x", QByteArray(1, '\0'),
                                 "2",  "\x1F", "\x1E", "\xEC\x9E\x90", "\xEC", "020", "$z12", "%", "abcdefghijk"};
    const char *const tags[] = {"245", "24", "", "5$a", "x", "\r", "020", "\xEC\x9E\x90"};
    const char *const subs[] = {"a", "z", ""};
    QRandomGenerator random(949);
    for (int round = 0; round < 4000; ++round) {
        QByteArray text;
        const int count = int(random.bounded(16));
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        // Each text is read both as UTF-8 and as the Korean code page, whose steps differ on bytes
        // above 0x7F.
        for (const CodePage codePage : {CodePage::utf8(), CodePage(CodePage::Korean)}) {
            // Create chooses exchange record or line form from the first bytes and drops any
            // error, so the scan runs over whatever line form the record ends up with, even an
            // empty one.
            const RTMARC marc = RTMARC::Create(EncodedBytes(text, codePage));
            const QByteArray form = marc.RawMarc().bytes();
            const marcscan::CodePageStep step{codePage};
            for (const char *tag : tags) {
                SCOPED_TRACE(text.toPercentEncoding().toStdString() + " / " + tag);
                bool found = false;
                const QByteArrayView line =
                    marcqueries::fieldLine(QByteArrayView(form), QByteArrayView(tag), step, found);
                // With lOffSub false, GetTagItem returns the whole line, so it must equal the
                // scan's line byte for byte; a missing tag gives empty text on both sides.
                ASSERT_EQ(marc.GetTagItem(tag, false).bytes(), line.toByteArray());
                for (const char *sub : subs) {
                    // The record answers empty for a missing tag without asking for the subfield,
                    // so the expected value is empty in that case too.
                    const QByteArray value = found
                        ? marcqueries::subfieldValue(line, QByteArrayView(tag), QByteArrayView(sub), false, step)
                        : QByteArray();
                    ASSERT_EQ(marc.GetTagItem(tag, sub, false).bytes(), value) << sub;
                }
            }
        }
    }
}

// UTF-8 values are scanned byte by byte past characters outside ASCII: the values must be those
// read character by character, broken sequences included.
struct CharacterStep {
    // Steps exactly as the UTF-8 step but denies asciiStarts, so inside a copied run subfieldValue
    // takes a whole character at each byte above 0x7F instead of moving one byte at a time.
    marcscan::CodePageStep step;
    qsizetype operator()(QByteArrayView text, qsizetype pos) const { return step(text, pos); }
    bool asciiStarts() const { return false; }
};

TEST(FieldLine, Utf8ValuesReadAsCharacterByCharacter)
{
    // Complete and broken UTF-8 sequences sit next to the stop characters, the field end and both
    // delimiter forms, so a byte-wise scan could stop or copy differently from a character-wise
    // one if the two disagreed.
    const QByteArray pieces[] = {"$a",
                                 "$b",
                                 "%",
                                 "/",
                                 ",",
                                 ";",
                                 ":",
                                 "x",
                                 "\xEC\x9E\x90",
                                 "\xEC",
                                 "\x9E",
                                 "\xF0\x9F\x98\x80",
                                 "\xE0\x80",
                                 "\xED\xA0\x80",
                                 "\xC2",
                                 "\x1F",
                                 "1"};
    // These tags and codes reach each rule of subfieldValue: the extent stops for 300, the list
    // marks for 650, the ISBN filter for 020 with a, the date filter for 260 with c, and the plain
    // path.
    const char *const tags[] = {"245", "300", "650", "020", "260"};
    const char *const subs[] = {"a", "b", "c"};
    QRandomGenerator random(65001);
    for (int round = 0; round < 4000; ++round) {
        // The line always begins with "245" whatever tag is asked, since subfieldValue uses the
        // tag only to choose its rules and never checks it against the line.
        QByteArray line = "245";
        const int count = int(random.bounded(14));
        for (int i = 0; i < count; ++i)
            line += pieces[random.bounded(int(std::size(pieces)))];
        const marcscan::CodePageStep utf8{CodePage::utf8()};
        for (const char *tag : tags) {
            for (const char *sub : subs) {
                // With standard true, "$" and "%" are ordinary characters, and 0x1F and 0x1E mark
                // the subfields and the field end instead.
                for (const bool standard : {false, true}) {
                    SCOPED_TRACE(line.toPercentEncoding().toStdString() + " / " + tag + " $" + sub);
                    ASSERT_EQ(marcqueries::subfieldValue(QByteArrayView(line), QByteArrayView(tag), QByteArrayView(sub),
                                                         standard, utf8),
                              marcqueries::subfieldValue(QByteArrayView(line), QByteArrayView(tag), QByteArrayView(sub),
                                                         standard, CharacterStep{utf8}));
                }
            }
        }
    }
}

} // namespace
