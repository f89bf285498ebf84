/*
 * Table tests for two mirror helpers. MirrorName::isSafe must accept plain, hidden, dotted and
 * non-ASCII names, and refuse empty, dot, path, drive, backslash and control-character names.
 * ChecksumList::parse reads sha256sum-style lines into a name-to-digest list.
 */
#include "updater/core/checksumlist.h"
#include "updater/core/mirrorname.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// Each row pairs a name with whether it is accepted.
TEST(MirrorName, TakesOnlyNamesThatStayInTheirFolder)
{
    const struct {
        QString name;
        bool safe;
    } cases[] = {
        {QStringLiteral("list.txt"), true},
        {QStringLiteral("Quenda"), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("..more"), true},
        {QStringLiteral("목록 1.txt"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../evil"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/etc"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("\\\\server\\share"), false},
        {QStringLiteral("C:evil"), false},
        {QStringLiteral("c:\\evil"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {QStringLiteral("list\r.txt"), false},
        {QStringLiteral("line\nbreak"), false},
        {QStringLiteral("tab\tname"), false},
        {QStringLiteral("del") + QChar(0x7f), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MirrorName::isSafe(c.name), c.safe) << c.name.toStdString();
}

TEST(ChecksumList, ReadsTheLinesSha256sumWrites)
{
    const QByteArray a = QCryptographicHash::hash("a", QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash("b", QCryptographicHash::Sha256);
    // Hex of either case, the binary-mode * marker, leading ./ or / on names, CRLF line ends and
    // UTF-8 names are all accepted. A 63-digit hash and non-hex digits are rejected, and a prose
    // line is skipped.
    const QByteArray text = a.toHex() + "  Quenda\n" + b.toHex().toUpper() + " *./data/list.txt\r\n" +
        "not a checksum line\n" + a.toHex().left(63) + "  short\n" + QByteArray(64, 'z') + "  nothex\n" + a.toHex() +
        "  /sub/x\n" + b.toHex() + "  한글 이름.txt\n";
    const ChecksumList list = ChecksumList::parse(text);
    EXPECT_EQ(list.digest(QStringLiteral("Quenda")), a);
    EXPECT_EQ(list.digest(QStringLiteral("data/list.txt")), b);
    EXPECT_EQ(list.digest(QStringLiteral("sub/x")), a);
    EXPECT_EQ(list.digest(QStringLiteral("한글 이름.txt")), b);
    EXPECT_FALSE(list.contains(QStringLiteral("short")));
    EXPECT_FALSE(list.contains(QStringLiteral("nothex")));
    // Empty input gives an empty list.
    EXPECT_TRUE(ChecksumList::parse("").isEmpty());
}

} // namespace
