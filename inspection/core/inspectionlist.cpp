/*
 * Holds the column layout of the inspection list and the rules by which a book finds its row, over
 * rows kept in an InspectionRows that the list only points to. Rows are numbered from 1 to
 * rowCount. mark and unmarkAll set the inspected flag, while findMatch and findIsbn scan the
 * unmarked rows from the top and return the first hit, or 0. KeepLettersAndDigits reduces titles
 * so that spacing and punctuation do not stop a title match.
 */
#include "inspection/core/inspectionlist.h"

#include "inspection/core/inspectionrows.h"

#include <algorithm>

namespace {

// An empty inner text lies inside every outer one, so it is made to match nothing; without this, a
// title with no letters or digits would match every row.
bool contains(const QString &outer, const QString &inner) { return !inner.isEmpty() && outer.contains(inner); }

} // namespace

QString KeepLettersAndDigits(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters beyond 16 bits (rare Chinese characters) come as surrogate pairs.
        char32_t code = text[i].unicode();
        qsizetype length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A high surrogate followed by a low one is read as one code point and copied as both
            // units; a lone surrogate stays one unit and is tested as itself.
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        // Among numbers only decimal digits count, so a superscript two is dropped; for example,
        // "C++ 입문 (2판)" gives "C입문2판".
        if (QChar::isLetter(code) || QChar::category(code) == QChar::Number_DecimalDigit)
            kept += QStringView(text).mid(i, length);
        // The loop's own ++i adds the last step, so a surrogate pair moves i on by two.
        i += length - 1;
    }
    return kept;
}

QStringList InspectionList::columnTitles()
{
    return {QStringLiteral("순번"), QStringLiteral("ISBN"),   QStringLiteral("도서명"),
            QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판년도")};
}

QList<int> InspectionList::columnWidths() { return {76, 133, 201, 111, 107, 92}; }

bool InspectionList::isCentred(int column) { return column == ColNo || column == ColAuthor; }

int InspectionList::dataRowCount() const { return m_rows->rowCount(); }

bool InspectionList::isMarked(int row) const { return m_rows->isMarked(row); }

void InspectionList::mark(int row, const QString &isbn13)
{
    m_rows->setMarked(row, true);
    m_rows->setCell(row, ColIsbn, isbn13);
}

void InspectionList::unmarkAll()
{
    for (int row = 1; row <= m_rows->rowCount(); ++row)
        m_rows->setMarked(row, false);
}

void InspectionList::clear() { m_rows->clear(); }

int InspectionList::findMatch(const QString &isbn13, const QString &title) const
{
    const QString isbn = isbn13.trimmed();
    const QString wanted = title.trimmed();
    const QString reduced = KeepLettersAndDigits(title);
    for (int row = 1; row <= m_rows->rowCount(); ++row) {
        // Marked rows are skipped, so two copies of one book take two rows in turn.
        if (m_rows->isMarked(row))
            continue;
        if (!isbn.isEmpty() && m_rows->cell(row, ColIsbn).trimmed() == isbn)
            return row;
        const QString rowTitle = m_rows->cell(row, ColTitle);
        if (!wanted.isEmpty() && rowTitle.trimmed() == wanted)
            return row;
        const QString rowReduced = KeepLettersAndDigits(rowTitle);
        // Either reduced title may hold the other: a book "자바 입문", reduced to "자바입문", matches a
        // row "자바 입문: 개정판", reduced to "자바입문개정판".
        if (contains(reduced, rowReduced) || contains(rowReduced, reduced))
            return row;
    }
    return 0;
}

int InspectionList::findIsbn(const QString &isbn13) const
{
    const QString isbn = isbn13.trimmed();
    // Anything other than exactly 13 digits after trimming, such as a 10-digit ISBN, finds no row.
    if (isbn.size() != 13 || !std::all_of(isbn.begin(), isbn.end(), [](QChar c) { return c.isDigit(); }))
        return 0;
    for (int row = 1; row <= m_rows->rowCount(); ++row) {
        if (!m_rows->isMarked(row) && m_rows->cell(row, ColIsbn).trimmed() == isbn)
            return row;
    }
    return 0;
}
