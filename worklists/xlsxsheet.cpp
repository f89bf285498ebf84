/*
 * Turns one worksheet's XML into rows of cell texts. read walks the stream token by token: a <row>
 * start resets the row's state, each <c> inside it writes one text into a QStringList, and the
 * row's end hands that list to onRow. The <dimension> reference is parsed only into a row count,
 * which goes to onSize when <sheetData> opens. A cell's text depends on its type: a shared-string
 * lookup in the workbook, a boolean, an ISO date, a number (or a date when its style says so), or
 * the raw value. Any failure stores a message in m_error and makes read return false.
 */
#include "xlsxsheet.h"

#include "celltext.h"
#include "xlsxpackage.h"

#include <QDateTime>

namespace {

using L = QLatin1StringView;

// The text of an inline string: its <t> parts and rich-text runs, without phonetic runs.
QString inlineText(QXmlStreamReader &xml)
{
    QString text;
    // Each loop stops at the end of the element the reader is in, so the recursive call for <r>
    // uses up that run and then returns to the <is> level.
    while (xml.readNextStartElement()) {
        if (xml.name() == L("t"))
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == L("r"))
            text += inlineText(xml);
        else
            xml.skipCurrentElement();
    }
    return text;
}

// A cell of type "d" holds an ISO 8601 date and time.
QString isoDateText(const QString &value)
{
    const QDateTime dt = QDateTime::fromString(value.endsWith(u'Z') ? value.chopped(1) : value, Qt::ISODate);
    // When the whole value does not parse, its first ten characters are tried as a date alone; if
    // that fails too, the value is shown as it stands.
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : value;
    }
    const QTime t = dt.time();
    // A time of exactly midnight is shown as a date alone.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// A maxColumns of zero or below means the full sheet width; larger values are capped at
// MaxColumns.
XlsxSheet::XlsxSheet(const XlsxReader::Workbook &book, int maxColumns)
    : m_book(book), m_maxColumns(maxColumns > 0 ? qMin(maxColumns, MaxColumns) : MaxColumns)
{
}

bool XlsxSheet::parseReference(QStringView ref, int *column, int *row)
{
    qsizetype i = 0;
    qint64 col = 0, r = 0;
    // Letters are read in base 26 with A as 1, so "AA" gives 1*26+1 = 27, which is column 26. A
    // fourth letter fails.
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z' || i >= 3)
            return false;
        col = col * 26 + (c - u'A' + 1);
    }
    // A reference must have both a letter part and a digit part.
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        // The MaxRows check comes before the next multiplication, so a long digit string cannot
        // overflow. isDigit also accepts digits outside ASCII, so values above '9' are refused.
        if (!ref[i].isDigit() || ref[i].unicode() > u'9' || r > MaxRows)
            return false;
        r = r * 10 + (ref[i].unicode() - u'0');
    }
    // Three letters reach past the last column ("ZZZ" is 18278), and row 0 is refused as well.
    if (col > MaxColumns || r < 1 || r > MaxRows)
        return false;
    *column = int(col - 1);
    *row = int(r - 1);
    return true;
}

bool XlsxSheet::read(const QByteArray &data, const SheetReader::SizeHandler &onSize, const SheetReader::RowHandler &onRow)
{
    XlsxXml xml(data);
    int sizeHint = 0;
    // nextRow is where a row without r= goes, lastEmitted is the last row given to onRow, and
    // nextColumn places cells without r=.
    int nextRow = 0, lastEmitted = -1, rowIndex = -1, nextColumn = 0;
    bool inRow = false, rowUsed = false;
    QStringList cells;
    auto fail = [this](const QString &message) {
        m_error = message;
        return false;
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.next();
        if (token == QXmlStreamReader::EndElement && inRow && xml.name() == L("row")) {
            inRow = false;
            nextRow = rowIndex + 1;
            // A row with no kept cell is not emitted, but a row without r= that follows it still
            // counts on from it.
            if (!rowUsed)
                continue;
            // Example: a row with r=5 is emitted as index 4; a later row with r=3 (index 2) then
            // becomes index 5.
            if (rowIndex <= lastEmitted)
                rowIndex = lastEmitted + 1;   // out of order: keep document order
            if (rowIndex >= MaxRows)
                return fail(QStringLiteral("행 번호가 시트 범위를 넘습니다"));
            // onRow returning false stops the read, and the read still counts as a success.
            if (!onRow(rowIndex, cells))
                return true;
            lastEmitted = rowIndex;
            nextRow = rowIndex + 1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == L("c") && inRow) {
            const QXmlStreamAttributes attrs = xml.attributes();
            const QStringView ref = attrs.value(L("r"));
            const QStringView type = attrs.value(L("t"));
            const int style = attrs.value(L("s")).toInt();
            int column = nextColumn, cellRow = rowIndex;
            if (!ref.isEmpty() && !parseReference(ref, &column, &cellRow))
                return fail(QStringLiteral("셀 위치 '%1', 위치 %2").arg(ref.toString()).arg(xml.characterOffset()));
            nextColumn = column + 1;
            QString value;
            bool inlineString = false;
            while (xml.readNextStartElement()) {
                if (xml.name() == L("v")) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.name() == L("is")) {
                    value = inlineText(xml);
                    inlineString = true;
                } else {
                    xml.skipCurrentElement();   // the formula, extensions
                }
            }
            // A skipped cell still advances nextColumn.
            if (value.isEmpty() || column >= m_maxColumns)
                continue;
            QString text;
            if (type == L("s") && !inlineString) {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= m_book.sharedStrings.size())
                    return fail(QStringLiteral("공유 문자열 %1이(가) 없습니다, 위치 %2").arg(value).arg(xml.characterOffset()));
                text = m_book.sharedStrings[index];
            } else if (type == L("b")) {
                text = CellText::fromBool(value == L("1") || value.compare(L("true"), Qt::CaseInsensitive) == 0);
            } else if (type == L("d")) {
                text = isoDateText(value.trimmed());
            } else if (type.isEmpty() || type == L("n")) {
                bool ok = false;
                const double v = value.toDouble(&ok);
                text = !ok ? value : m_book.isDate(style) ? CellText::fromDate(v, m_book.date1904) : CellText::fromNumber(v);
            } else {
                text = value;   // "str" (formula text), "inlineStr", "e" (error code text)
            }
            rowUsed = true;
            // The resize fills gaps with empty texts: cells in A and C give three entries, with B
            // empty.
            if (cells.size() <= column)
                cells.resize(column + 1);
            cells[column] = CellText::trimmed(text);
        } else if (name == L("row")) {
            inRow = true;
            rowUsed = false;
            cells.clear();
            nextColumn = 0;
            rowIndex = nextRow;
            const QStringView r = xml.attributes().value(L("r"));
            if (!r.isEmpty()) {
                bool ok = false;
                const qint64 n = r.toLongLong(&ok);
                if (!ok || n < 1 || n > MaxRows)
                    return fail(QStringLiteral("행 번호 '%1', 위치 %2").arg(r.toString()).arg(xml.characterOffset()));
                rowIndex = int(n - 1);
            }
        } else if (name == L("dimension")) {
            const QString ref = xml.attribute(L("ref"));
            int column = 0, row = 0;
            // "A1:D20" gives "D20", so the size hint is 20. Without a colon, indexOf gives -1, so
            // the whole reference is parsed.
            if (parseReference(QStringView(ref).mid(ref.indexOf(u':') + 1), &column, &row))
                sizeHint = row + 1;
        } else if (name == L("sheetData") && onSize) {
            // <dimension> comes before <sheetData> in the part, so its hint is known here; the
            // hint is 0 when it is absent.
            onSize(sizeHint);
        }
    }
    // A parse error ends the loop because atEnd turns true, and it is reported here with its
    // offset.
    if (xml.hasError())
        return fail(QStringLiteral("위치 %1: %2").arg(xml.characterOffset()).arg(xml.errorString()));
    return true;
}
