// The digest the integrity list is checked against, fed in pieces of every awkward size.
#include "updater/core/sha256.h"

#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

// Each known digest must come out the same whether the message is fed one byte at a time, in
// pieces just under, at or just over 64 bytes, or in one piece of 1 << 20 bytes, which holds even
// the million-byte message whole.
TEST(Sha256, GivesTheStandardDigestsWhateverThePieces)
{
    const struct {
        const char *name;
        QByteArray message;
        const char *hex;
    } cases[] = {
        {"empty", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million a", QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &c : cases) {
        for (qsizetype piece : {qsizetype(1), qsizetype(63), qsizetype(64), qsizetype(65), qsizetype(1) << 20}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            // Only the million-byte message skips single-byte pieces; the three short messages
            // still go through byte by byte.
            if (piece == 1 && c.message.size() > 1000)
                continue;
            Sha256 hash;
            // The last piece is cut to what is left: a million bytes in pieces of 63 are 15873
            // full pieces (999999 bytes) and then a piece of 1.
            for (qsizetype at = 0; at < c.message.size(); at += piece)
                hash.addData(QByteArrayView(c.message.constData() + at, qMin(piece, c.message.size() - at)));
            // The empty message never enters the loop, so result() must give the digest of no data
            // at all.
            EXPECT_EQ(hash.result().toHex(), QByteArray(c.hex));
        }
    }
}

} // namespace
