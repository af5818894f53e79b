/*
 * Checks the streaming SHA-256 against known digests: for whole inputs, for input fed in uneven
 * pieces, and for a digest read while the stream goes on.
 */
#include "ground/sha256.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lumova {
namespace {

// Feeds everything in one call to a fresh object, so no case depends on another.
std::string DigestOf(std::string_view bytes) {
    Sha256 digest;
    digest.Update(bytes);
    return digest.HexDigest();
}

TEST(Sha256, StandardVectors) {
    struct Case {
        const char* name;
        // A string rather than a char pointer, so that the length is carried along and three NUL
        // bytes stay three bytes.
        std::string bytes;
        const char* digest;
    };
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"NUL bytes count", std::string(3, '\0'),
         "709e80c88487a2411e1ee4dfb9f22a861492d20c4765150c0c794abd70f8147c"},
    };
    for (const Case& c : cases) EXPECT_EQ(DigestOf(c.bytes), c.digest) << c.name;
}

TEST(Sha256, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    // One million 'a', fed in pieces of 0 to 1000 bytes that cross the 64-byte blocks at
    // every offset.
    const std::string million(1000000, 'a');
    Sha256 digest;
    std::size_t fed = 0;
    // The sizes run 0, 13, 104, 741, 195 and so on. The empty first piece must change nothing, and
    // zero does not come again, so the loop moves on.
    for (std::size_t piece = 0; fed < million.size(); piece = (piece * 7 + 13) % 1001) {
        // The last piece is cut to what is left.
        const std::size_t size = std::min(piece, million.size() - fed);
        digest.Update(std::string_view(million).substr(fed, size));
        fed += size;
    }
    EXPECT_EQ(digest.HexDigest(),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, TheDigestSoFarLeavesTheStreamOpen) {
    Sha256 digest;
    digest.Update("ab");
    const char* const ab = "fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603";
    EXPECT_EQ(digest.HexDigest(), ab);
    // Asking twice shows that reading the digest does not finish or alter the running state.
    EXPECT_EQ(digest.HexDigest(), ab);
    digest.Update("c");
    EXPECT_EQ(digest.HexDigest(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // The move must carry the running state along: the result is the digest of "abcd", not of "d".
    Sha256 moved = std::move(digest);
    moved.Update("d");
    EXPECT_EQ(moved.HexDigest(),
              "88d4266fd4e6338d13b845fcf289579d209c897823b9217da3e161936f031589");
}

}  // namespace
}  // namespace lumova
