/*
 * Appends pairs to a LinkPairs, shrinks its storage and reads them back through ForEach, comparing
 * them with a plain vector filled alongside. The pairs must come back unchanged and in the order
 * of appending, and the link count must agree; an empty store must visit nothing.
 */
#include "network/link_pairs.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace lumova {
namespace {

// Every length of the encoding, its boundaries on both sides, in both places of a pair.
TEST(LinkPairs, NumbersOfEveryLengthComeBackInOrder) {
    // The middle values sit on either side of 2^7, 2^14, 2^21 and 2^28.
    const std::int32_t numbers[] = {1,
                                    2,
                                    127,
                                    128,
                                    129,
                                    16383,
                                    16384,
                                    2097151,
                                    2097152,
                                    268435455,
                                    268435456,
                                    1 << 30,
                                    std::numeric_limits<std::int32_t>::max()};
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    LinkPairs pairs;
    for (const std::int32_t a : numbers) {
        // Each a stands in both places of a pair and beside a fixed 1 and 200, so a number read
        // with the wrong length would also spoil the numbers after it.
        for (const std::int32_t b : {std::int32_t{1}, a, std::int32_t{200}}) {
            pairs.Append(a, b);
            expected.emplace_back(a, b);
        }
    }
    pairs.ShrinkToFit();
    std::vector<std::pair<std::int32_t, std::int32_t>> read;
    pairs.ForEach([&](std::int32_t a, std::int32_t b) { read.emplace_back(a, b); });
    EXPECT_EQ(read, expected);
    EXPECT_EQ(pairs.LinkCount(), static_cast<std::int64_t>(expected.size()));

    const LinkPairs none;
    int visits = 0;
    none.ForEach([&](std::int32_t, std::int32_t) { ++visits; });
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(none.LinkCount(), 0);
}

}  // namespace
}  // namespace lumova
