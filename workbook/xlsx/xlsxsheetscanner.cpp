/*
 * Parses a UTF-8 worksheet part by hand over raw bytes, with the cursor m_p moving between m_begin
 * and m_end through every method. nextTag finds the next '<', skips comments and CDATA, checks the
 * encoding in the XML declaration, and splits a tag into kind, local name and the r, s, t and ref
 * attributes. skipElement, readText, readInline, readCell and readRows build on nextTag and return
 * a Step. read() answers NotTaken for what the scanner leaves alone (declarations, other
 * encodings) only before rows go out; after that, the same case is a failure.
 */
#include "xlsxsheetscanner.h"

#include "xlsxcells.h"
#include "xmltext.h"

#include <charconv>
#include <cstring>

// The views point into the part's bytes, or into this Tag's decoded buffers when a value held a
// reference. They are valid only while the part and the Tag live unchanged.
struct XlsxSheetScanner::Tag {
    enum Kind { Start, End, Other } kind = Other;
    QByteArrayView local; // the name without its prefix
    bool selfClosing = false;
    QByteArrayView r, s, t, ref;
    // Indexed by the same slots as r, s, t and ref: 0 to 3.
    QByteArray decoded[4]; // values that held references
};

namespace {

// Only the four XML whitespace characters count.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Cuts at the last colon: "x:row" gives "row", and a name without a colon is returned whole.
QByteArrayView localName(QByteArrayView name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i)
        if (name[i] == ':')
            return name.sliced(i + 1);
    return name;
}

// Name comparisons without a strlen or a library call each time.
template <std::size_t N>
bool is(QByteArrayView name, const char (&literal)[N])
{
    return name.size() == qsizetype(N - 1) && std::memcmp(name.data(), literal, N - 1) == 0;
}

// from_chars leaves n unchanged on failure, so empty or non-numeric input gives 0 and a missing s
// means style 0.
int toInt(QByteArrayView v)
{
    int n = 0;
    std::from_chars(v.data(), v.data() + v.size(), n);
    return n;
}

} // namespace

XlsxSheetScanner::Step XlsxSheetScanner::truncated()
{
    // The offset is in bytes from the start of the part.
    m_error = QStringLiteral("위치 %1: XML이 중간에 끊겼습니다").arg(m_p - m_begin);
    return Step::Failed;
}

XlsxSheetScanner::Step XlsxSheetScanner::nextTag(Tag *tag)
{
    *tag = Tag();
    // No further '<' means the part ended before </sheetData>.
    const void *lt = std::memchr(m_p, '<', std::size_t(m_end - m_p));
    if (!lt)
        return truncated();
    m_p = static_cast<const char *>(lt) + 1;
    if (m_p >= m_end)
        return truncated();
    // Moves m_p past the marker, or leaves m_p where it is and returns false.
    auto skipTo = [this](const char *marker) {
        const QByteArrayView rest(m_p, m_end - m_p);
        const qsizetype at = rest.indexOf(marker);
        if (at < 0)
            return false;
        m_p += at + qsizetype(std::strlen(marker));
        return true;
    };
    if (*m_p == '!') {
        const QByteArrayView rest(m_p, m_end - m_p);
        if (rest.startsWith("!--"))
            return skipTo("-->") ? Step::Ok : truncated();
        if (rest.startsWith("![CDATA["))
            return skipTo("]]>") ? Step::Ok : truncated();
        // Comments and CDATA return Ok with the kind left as Other.
        return Step::NotTaken; // <!DOCTYPE and its kin
    }
    if (*m_p == '?') {
        const char *start = m_p;
        if (!skipTo("?>"))
            return truncated();
        // An encoding other than UTF-8 is left to the general reader.
        const QByteArrayView pi(start, m_p - start);
        const qsizetype enc = pi.indexOf("encoding");
        if (enc < 0)
            return Step::Ok;
        // A double quote after "encoding" is preferred. The value starts after the quote, so
        // encoding="UTF-8" gives UTF-8" and passes with case ignored, because the sixth character
        // is the quote. "UTF-16", "UTF-8X" or a missing quote give NotTaken.
        const qsizetype quote = pi.indexOf('"', enc) >= 0 ? pi.indexOf('"', enc) : pi.indexOf('\'', enc);
        const QByteArrayView value = quote < 0 ? QByteArrayView() : pi.sliced(quote + 1);
        return value.size() >= 6 && qstrnicmp(value.data(), "utf-8", 5) == 0 && (value[5] == '"' || value[5] == '\'')
            ? Step::Ok
            : Step::NotTaken;
    }
    // Anything not starting with '/' is taken as a start tag.
    tag->kind = *m_p == '/' ? Tag::End : Tag::Start;
    if (tag->kind == Tag::End)
        ++m_p;
    const char *name = m_p;
    while (m_p < m_end && !isSpace(*m_p) && *m_p != '>' && *m_p != '/')
        ++m_p;
    tag->local = localName(QByteArrayView(name, m_p - name));
    // Reads attributes until '>' or '/>'. Running off the end at any point is reported as
    // truncated.
    for (;;) {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        if (m_p >= m_end)
            return truncated();
        if (*m_p == '>') {
            ++m_p;
            return Step::Ok;
        }
        if (*m_p == '/') {
            if (m_p + 1 >= m_end || m_p[1] != '>')
                return truncated();
            tag->selfClosing = true;
            m_p += 2;
            return Step::Ok;
        }
        const char *attr = m_p;
        while (m_p < m_end && *m_p != '=' && !isSpace(*m_p) && *m_p != '>')
            ++m_p;
        const QByteArrayView attrName = localName(QByteArrayView(attr, m_p - attr));
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        // The check also requires a character after '=' so that the quote can be read.
        if (m_p + 1 >= m_end || *m_p != '=')
            return truncated();
        ++m_p;
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            return truncated();
        const char quote = *m_p++;
        // A value runs up to the next matching quote. Attributes other than the four below are
        // scanned and dropped.
        const void *close = std::memchr(m_p, quote, std::size_t(m_end - m_p));
        if (!close)
            return truncated();
        const QByteArrayView value(m_p, static_cast<const char *>(close) - m_p);
        m_p = static_cast<const char *>(close) + 1;
        const int slot = is(attrName, "r") ? 0
            : is(attrName, "s")            ? 1
            : is(attrName, "t")            ? 2
            : is(attrName, "ref")          ? 3
                                           : -1;
        if (slot < 0)
            continue;
        QByteArrayView kept = value;
        // A value containing '&' is decoded into the tag's own slot buffer. A value that decode
        // rejects is reported as truncated.
        if (value.contains('&')) {
            if (!XmlText::decode(value, &tag->decoded[slot]))
                return truncated();
            kept = tag->decoded[slot];
        }
        (slot == 0 ? tag->r : slot == 1 ? tag->s : slot == 2 ? tag->t : tag->ref) = kept;
    }
}

XlsxSheetScanner::Step XlsxSheetScanner::skipElement()
{
    // Called just after a non-self-closing start tag. Comments and CDATA come back as Other and
    // leave depth alone.
    int depth = 1;
    Tag tag;
    while (depth > 0) {
        if (const Step s = nextTag(&tag); s != Step::Ok)
            return s;
        if (tag.kind == Tag::Start && !tag.selfClosing)
            ++depth;
        else if (tag.kind == Tag::End)
            --depth;
    }
    return Step::Ok;
}

XlsxSheetScanner::Step XlsxSheetScanner::readText(QByteArray *raw)
{
    // Text up to the element's end tag; CDATA sections and comments may interrupt it.
    for (;;) {
        const void *lt = std::memchr(m_p, '<', std::size_t(m_end - m_p));
        if (!lt)
            return truncated();
        const char *stop = static_cast<const char *>(lt);
        // An unknown reference fails with its own message instead of truncated.
        if (!XmlText::decode(QByteArrayView(m_p, stop - m_p), raw)) {
            m_error = QStringLiteral("위치 %1: 알 수 없는 참조").arg(m_p - m_begin);
            return Step::Failed;
        }
        m_p = stop;
        const QByteArrayView rest(m_p, m_end - m_p);
        if (rest.startsWith("<![CDATA[")) {
            const qsizetype close = rest.indexOf("]]>");
            if (close < 0)
                return truncated();
            // 9 is the length of "<![CDATA[" and 3 the length of "]]>". CDATA content is appended
            // without decoding.
            raw->append(rest.sliced(9, close - 9));
            m_p += close + 3;
        } else if (rest.startsWith("<!--")) {
            Tag ignored;
            if (const Step s = nextTag(&ignored); s != Step::Ok)
                return s;
        } else {
            Tag end;
            if (const Step s = nextTag(&end); s != Step::Ok)
                return s;
            // The first end tag at this level closes the element. A child element is skipped whole
            // and its text is not kept.
            if (end.kind == Tag::End)
                return Step::Ok;
            if (end.kind == Tag::Start && !end.selfClosing) {
                if (const Step s = skipElement(); s != Step::Ok)
                    return s;
            }
        }
    }
}

XlsxSheetScanner::Step XlsxSheetScanner::readInline(QString *text)
{
    // Inside <is>: <t> directly or in <r> runs; <rPh> phonetic runs and <rPr> formats are skipped.
    Tag tag;
    for (;;) {
        if (const Step s = nextTag(&tag); s != Step::Ok)
            return s;
        // End tags other than </is>, such as </r>, are passed over.
        if (tag.kind == Tag::End) {
            if (is(tag.local, "is"))
                return Step::Ok;
            continue; // the end of a run
        }
        // <r> is entered, not skipped, so that its <t> is reached. Self-closing elements hold no
        // text.
        if (tag.kind != Tag::Start || tag.selfClosing || is(tag.local, "r"))
            continue;
        // Every <t> reached is appended, so run texts join. <rPh>, <rPr> and any other element are
        // skipped whole.
        if (is(tag.local, "t")) {
            QByteArray raw;
            if (const Step s = readText(&raw); s != Step::Ok)
                return s;
            *text += QString::fromUtf8(raw);
        } else if (const Step s = skipElement(); s != Step::Ok) {
            return s;
        }
    }
}

XlsxSheetScanner::Step XlsxSheetScanner::readCell(XlsxCells &cells, const Tag &c)
{
    // The reference goes to cells first. A self-closing <c/> ends there with no value set.
    if (!cells.startCell(c.r))
        return Step::Failed;
    const int style = toInt(c.s);
    const QByteArrayView type = c.t;
    if (c.selfClosing)
        return Step::Ok;
    // Reusing m_raw avoids a new buffer for every cell.
    QByteArray &raw = m_raw; // reused from cell to cell
    raw.resize(0);
    QString inlineText;
    bool inlineString = false;
    Tag tag;
    for (;;) {
        if (const Step s = nextTag(&tag); s != Step::Ok)
            return s;
        if (tag.kind == Tag::End && is(tag.local, "c"))
            break;
        if (tag.kind != Tag::Start || tag.selfClosing)
            continue;
        Step s;
        if (is(tag.local, "v")) {
            // A later <v> replaces an earlier one.
            raw.resize(0);
            s = readText(&raw);
        } else if (is(tag.local, "is")) {
            inlineString = true;
            s = readInline(&inlineText);
        } else {
            s = skipElement(); // the formula, extensions
        }
        if (s != Step::Ok)
            return s;
    }
    // Plain numbers (no t, or t="n") that are not inline strings go to setNumber as raw bytes,
    // without a QString. Everything else goes through setValue as text; for example, t="s" with
    // <v>3</v> gives setValue("s", style, "3", false).
    const bool ok = (type.isEmpty() || is(type, "n")) && !inlineString
        ? cells.setNumber(style, raw)
        : cells.setValue(type, style, inlineString ? inlineText : QString::fromUtf8(raw), inlineString);
    return ok ? Step::Ok : Step::Failed;
}

XlsxSheetScanner::Step XlsxSheetScanner::readRows(XlsxCells &cells)
{
    Tag tag;
    for (;;) {
        // The position is recorded before each tag so that errors from cells can name it.
        cells.setPosition(m_p - m_begin);
        if (const Step s = nextTag(&tag); s != Step::Ok)
            return s;
        if (tag.kind == Tag::End) {
            if (is(tag.local, "sheetData"))
                return Step::Ok;
            // endRow returns false both when the handler stops and on error; an empty error means
            // stop.
            if (is(tag.local, "row") && cells.inRow() && !cells.endRow())
                return cells.error().isEmpty() ? Step::Stopped : Step::Failed;
            continue;
        }
        if (tag.kind != Tag::Start)
            continue;
        if (is(tag.local, "row")) {
            if (!cells.startRow(tag.r))
                return Step::Failed;
            // <row/> is a row with no cells, started and ended at once.
            if (tag.selfClosing && !cells.endRow())
                return cells.error().isEmpty() ? Step::Stopped : Step::Failed;
        } else if (is(tag.local, "c") && cells.inRow()) {
            if (const Step s = readCell(cells, tag); s != Step::Ok)
                return s;
        } else if (!tag.selfClosing) {
            if (const Step s = skipElement(); s != Step::Ok)
                return s;
        }
    }
}

XlsxSheetScanner::Result XlsxSheetScanner::read(const QByteArray &xml, const SheetReader::SizeHandler &onSize,
                                                const SheetReader::RowHandler &onRow)
{
    m_begin = m_p = xml.constData();
    m_end = m_begin + xml.size();
    // A UTF-8 byte order mark is skipped.
    if (xml.startsWith("\xEF\xBB\xBF"))
        m_p += 3;
    while (m_p < m_end && isSpace(*m_p))
        ++m_p;
    if (m_p >= m_end || *m_p != '<')
        return Result::NotTaken; // UTF-16 or not XML at all: the general reader decides
    XlsxCells cells(m_book, m_maxColumns, onRow);
    int sizeHint = 0;
    Tag tag;
    // Tags before <sheetData> are passed over. The loop ends only by a return, and running out of
    // '<' gives the truncated failure.
    for (;;) {
        Step s = nextTag(&tag);
        if (s == Step::Ok && tag.kind == Tag::Start && is(tag.local, "dimension")) {
            int column = 0, row = 0;
            // Without a ':' indexOf gives -1 and the whole ref is used. sizeHint stays 0 if the
            // reference does not parse.
            const QByteArrayView ref = tag.ref.sliced(tag.ref.indexOf(':') + 1);
            if (XlsxCells::parseReference(ref, &column, &row))
                sizeHint = row + 1;
        } else if (s == Step::Ok && tag.kind == Tag::Start && is(tag.local, "sheetData")) {
            if (onSize)
                onSize(sizeHint);
            // <sheetData/> is an empty sheet; onSize has already been called.
            if (tag.selfClosing)
                return Result::Done;
            s = readRows(cells);
            // Stopped means the handler asked to stop, which counts as done.
            if (s == Step::Ok || s == Step::Stopped)
                return Result::Done;
            if (s == Step::NotTaken) {
                // Rows are out already; a declaration inside the data is damage, not a reason
                // to start again.
                m_error = QStringLiteral("위치 %1: 데이터 안의 선언").arg(m_p - m_begin);
                s = Step::Failed;
            }
        }
        if (s == Step::NotTaken)
            return Result::NotTaken;
        if (s == Step::Failed) {
            // A failure raised inside XlsxCells leaves m_error empty, so the message from cells is
            // taken instead.
            if (m_error.isEmpty())
                m_error = cells.error();
            return Result::Failed;
        }
    }
}
