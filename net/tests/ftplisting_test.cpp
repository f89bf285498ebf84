/*
 * Tests FtpListing::parse, which turns the raw bytes of a listing into FtpItem entries and
 * collects the lines it cannot read into a string list. The table test puts each line between two
 * good ones, so it checks both what a good line yields and that a bad line costs only itself. The
 * second test feeds a listing in which a CR inside a name became a line break.
 */
#include "net/ftplisting.h"

#include <QStringList>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// One listing line each: what it gives, or that it is set aside.
TEST(FtpListing, ReadsEachLineOnItsOwnAndSetsAsideTheOnesItCannotRead)
{
    using Kind = FtpItem::Kind;
    // Each case gives the line, whether it should be read, and, for readable lines, the expected
    // kind, name, size and permission bits. Permissions are -1 for DOS lines, which carry none.
    // The cases show the rules: blanks after the single separator stay part of the name, and a
    // name that looks like a date is kept whole. A link's "-> target" is cut off. Sizes with
    // letters, negative sizes, 20-digit sizes and lines without a name are set aside.
    const struct {
        QByteArray line;
        bool readable;
        Kind kind;
        const char *name;
        qint64 size;
        int permissions;
    } cases[] = {
        {"-rw-r--r--   1 owner    group        1234 Dec 13 01:00 list.txt", true, Kind::File, "list.txt", 1234, 0644},
        {"-rwxr-x---   1 owner    group           7 Jan  3  2025 Quenda", true, Kind::File, "Quenda", 7, 0750},
        {"drwxr-xr-x   2 owner    group        4096 Dec 13 01:00 data", true, Kind::Directory, "data", 4096, 0755},
        {"-rw-r--r--   1 owner            12 Dec 13 01:00 no group.txt", true, Kind::File, "no group.txt", 12, 0644},
        {"-rw-r--r--   1 owner group 5 Dec 13 01:00  two blanks", true, Kind::File, " two blanks", 5, 0644},
        {"-rw-r--r--   1 o g 5 Dec 13 01:00 Dec 13 01:00 x", true, Kind::File, "Dec 13 01:00 x", 5, 0644},
        {"lrwxrwxrwx   1 owner group 6 Dec 13 01:00 link -> Quenda", true, Kind::Other, "link", 6, 0777},
        {"-rw-r--r--   1 owner group 5 Dec 13 01:00 한글 이름.txt", true, Kind::File, "한글 이름.txt", 5, 0644},
        {"-rw-r--r--   1 owner group 5 Dec 13 01:00 with\rcr", true, Kind::File, "with\rcr", 5, 0644},
        {"12-13-26  01:00AM                 1234 list.txt", true, Kind::File, "list.txt", 1234, -1},
        {"12-13-26  01:00PM       <DIR>          data dir", true, Kind::Directory, "data dir", -1, -1},
        {"-rw-r--r--   1 owner group 12x Dec 13 01:00 odd.txt", false, Kind::Other, "", -1, -1},
        {"-rw-r--r--   1 owner group -5 Dec 13 01:00 negative.txt", false, Kind::Other, "", -1, -1},
        {"-rw-r--r--   1 owner group 99999999999999999999 Dec 13 01:00 huge", false, Kind::Other, "", -1, -1},
        {"-rw-r--r--   1 owner group 5 Dec 13 01:00", false, Kind::Other, "", -1, -1},
        {"12-13-26  01:00AM                 12a list.txt", false, Kind::Other, "", -1, -1},
        {"drwxr-xr-x and no more", false, Kind::Other, "", -1, -1},
        {"12-13-26  garbage", false, Kind::Other, "", -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QStringList unreadable;
        // Between two good lines, so that a bad one is seen to cost only itself.
        const QList<FtpItem> items =
            FtpListing::parse("-rw-r--r-- 1 o g 1 Dec 13 01:00 before\r\n" + c.line +
                                  "\r\n-rw-r--r-- 1 o g 1 Dec 13 01:00 after\r\n",
                              &unreadable);
        // A readable line gives 3 items and an unreadable one gives 2. The first and last items
        // are always "before" and "after".
        ASSERT_EQ(items.size(), c.readable ? 3 : 2);
        EXPECT_EQ(items.first().name, QStringLiteral("before"));
        EXPECT_EQ(items.last().name, QStringLiteral("after"));
        if (!c.readable) {
            // An unreadable line is reported exactly once, as its UTF-8 text without the CRLF.
            EXPECT_EQ(unreadable, QStringList{QString::fromUtf8(c.line)});
            continue;
        }
        EXPECT_TRUE(unreadable.isEmpty());
        const FtpItem &item = items[1];
        EXPECT_EQ(item.kind, c.kind);
        EXPECT_EQ(item.name, QString::fromUtf8(c.name));
        // Size is checked only for files and directories; a link's size is not compared.
        if (c.kind != Kind::Other) {
            EXPECT_EQ(item.size, c.size);
        }
        // The mode letters become octal bits: rw-r--r-- is 0644, rwxr-x--- is 0750, and the link's
        // rwxrwxrwx is 0777.
        EXPECT_EQ(item.permissions, c.permissions);
    }
    QStringList unreadable;
    // A "total" header and an empty line are skipped silently: they give no item and no unreadable
    // entry.
    EXPECT_TRUE(FtpListing::parse("total 0\r\n\r\n", &unreadable).isEmpty());
    EXPECT_TRUE(unreadable.isEmpty());
}

// The transfer of a listing turns a CR inside a name into a line break: the entry cut off there
// is set aside with its continuation, and the entries around it are read.
TEST(FtpListing, SetsAsideAnEntryWhoseNameALineBreakCut)
{
    QStringList unreadable;
    // This listing uses plain LF endings. The "carriage" line and its continuation "return.txt"
    // must come back as one unreadable entry, joined by a CR. The "3x" size line is set aside on
    // its own, and "data" between them is still read.
    const QList<FtpItem> items = FtpListing::parse("-rw-r--r-- 1 o g 1 Dec 13 01:00 before\n"
                                                   "-rw-r--r-- 1 o g 2 Dec 13 01:00 carriage\n"
                                                   "return.txt\n"
                                                   "drwxr-xr-x 2 o g 0 Dec 13 01:00 data\n"
                                                   "-rw-r--r-- 1 o g 3x Dec 13 01:00 odd\n"
                                                   "-rw-r--r-- 1 o g 1 Dec 13 01:00 after\n",
                                                   &unreadable);
    QStringList names;
    for (const FtpItem &item : items)
        names << item.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("before"), QStringLiteral("data"), QStringLiteral("after")}));
    EXPECT_EQ(unreadable, (QStringList{QStringLiteral("-rw-r--r-- 1 o g 2 Dec 13 01:00 carriage\rreturn.txt"),
                                       QStringLiteral("-rw-r--r-- 1 o g 3x Dec 13 01:00 odd")}));
}

} // namespace
