#include "net/ftplisting.h"

#include <QStringList>

namespace {

struct Field {
    qsizetype begin = 0;
    qsizetype end = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated fields of a line, up to `most` of them.
QList<Field> fields(const QByteArray &line, int most)
{
    QList<Field> found;
    qsizetype i = 0;
    while (found.size() < most) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const qsizetype begin = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        found.append({begin, i});
    }
    return found;
}

QByteArray text(const QByteArray &line, const Field &f) { return line.mid(f.begin, f.end - f.begin); }

bool allDigits(const QByteArray &s)
{
    if (s.isEmpty() || s.size() > 18)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isMonth(const QByteArray &s)
{
    static const QList<QByteArray> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
    return months.contains(s.toLower());
}

bool isTimeOrYear(const QByteArray &s)
{
    if (s.size() == 4)
        return allDigits(s);
    const qsizetype colon = s.indexOf(':');
    return colon > 0 && allDigits(s.left(colon)) && allDigits(s.mid(colon + 1));
}

// The nine permission letters after the type letter as Unix mode bits.
int modeBits(const QByteArray &letters)
{
    int mode = 0;
    for (int i = 0; i < 9; ++i) {
        const char c = letters[i];
        const bool set = c != '-' && c != 'S' && c != 'T';
        if (set)
            mode |= 1 << (8 - i);
    }
    return mode;
}

// "-rw-r--r--   1 owner    group    1234 Dec 13 01:00 name", the group column may be missing.
bool readUnix(const QByteArray &line, FtpItem *item)
{
    if (line.size() < 10 || !QByteArray("-dlbcps").contains(line[0]))
        return false;
    const QList<Field> f = fields(line, 9);
    // The date is three fields: month, day, time or year; the size is the field before it.
    for (qsizetype m = 3; m + 2 < f.size(); ++m) {
        if (!isMonth(text(line, f[m])) || !allDigits(text(line, f[m + 1])) || !isTimeOrYear(text(line, f[m + 2])))
            continue;
        const qsizetype nameStart = f[m + 2].end + 1;
        if (nameStart >= line.size())
            return false;
        const QByteArray size = text(line, f[m - 1]);
        item->kind = line[0] == '-' ? FtpItem::Kind::File
            : line[0] == 'd'        ? FtpItem::Kind::Directory
                                    : FtpItem::Kind::Other;
        if (item->kind == FtpItem::Kind::File && !allDigits(size))
            return false;
        item->size = allDigits(size) ? size.toLongLong() : -1;
        item->permissions = modeBits(line.mid(1, 9));
        item->name = QString::fromUtf8(line.mid(nameStart));
        if (item->kind == FtpItem::Kind::Other && line[0] == 'l') {
            const qsizetype arrow = item->name.indexOf(QLatin1String(" -> "));
            if (arrow > 0)
                item->name.truncate(arrow);
        }
        return true;
    }
    return false;
}

// "12-13-26  01:00AM       <DIR>          name" or "12-13-26  01:00AM                 1234 name".
bool readDos(const QByteArray &line, FtpItem *item)
{
    const QList<Field> f = fields(line, 3);
    if (f.size() < 3)
        return false;
    const QByteArray date = text(line, f[0]);
    const QByteArray time = text(line, f[1]);
    if (date.size() < 8 || date[2] != '-' || date[5] != '-' || !allDigits(date.left(2)) || time.size() < 5 ||
        time[2] != ':')
        return false;
    qsizetype nameStart = f[2].end;
    while (nameStart < line.size() && isBlank(line[nameStart]))
        ++nameStart;
    if (nameStart >= line.size())
        return false;
    const QByteArray size = text(line, f[2]);
    if (size == "<DIR>") {
        item->kind = FtpItem::Kind::Directory;
    } else if (allDigits(size)) {
        item->kind = FtpItem::Kind::File;
        item->size = size.toLongLong();
    } else {
        return false;
    }
    item->name = QString::fromUtf8(line.mid(nameStart));
    return true;
}

bool readEntry(const QByteArray &line, FtpItem *item)
{
    FtpItem unix;
    if (readUnix(line, &unix)) {
        *item = unix;
        return true;
    }
    return readDos(line, item);
}

// Whether a line begins the way an entry of either style begins: a type letter and nine
// permission letters, or a DOS date.
bool beginsAnEntry(const QByteArray &line)
{
    if (line.size() >= 10 && QByteArray("-dlbcps").contains(line[0])) {
        bool letters = true;
        for (int i = 1; i < 10 && letters; ++i)
            letters = QByteArray("rwxsStT-").contains(line[i]);
        if (letters)
            return true;
    }
    return line.size() >= 8 && line[2] == '-' && line[5] == '-' && allDigits(line.left(2)) &&
        allDigits(line.mid(3, 2)) && allDigits(line.mid(6, 2));
}

} // namespace

QList<FtpItem> FtpListing::parse(const QByteArray &text, QStringList *unreadable)
{
    QList<FtpItem> items;
    QByteArray previous; // the line of the last entry, while the next line may still continue it
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith("total ")) {
            previous.clear();
            continue;
        }
        FtpItem item;
        if (readEntry(line, &item)) {
            items.append(item);
            previous = line;
            continue;
        }
        if (!previous.isEmpty() && !beginsAnEntry(line)) {
            // A line break inside a name (a CR, which the transfer turns into one) splits its line
            // in two: the entry before is only the name's first part and is set aside with it.
            items.removeLast();
            line = previous + '\r' + line;
        }
        previous.clear();
        if (unreadable)
            unreadable->append(QString::fromUtf8(line));
    }
    return items;
}
