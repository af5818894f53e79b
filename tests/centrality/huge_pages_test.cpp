#include "centrality/huge_pages.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumova {
namespace {

// Shaped like the wide kernel's word: 32 bytes that its AVX2 loads take as aligned.
struct alignas(32) WideWord {
    std::uint64_t lanes[4];
};

bool AlignedTo(const void* data, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(data) % alignment == 0;
}

// Below two huge pages the array comes from the ordinary allocation, above from the aligned
// one: both must keep the element's own alignment, and the large one a huge page's, through
// the vector's growth (which frees each old array with the matching deallocation).
TEST(HugePageAllocator, KeepsTheWordsAlignmentOnEitherSideOfTheThreshold) {
    const std::size_t per_page = kHugePageBytes / sizeof(WideWord);
    std::vector<WideWord, HugePageAllocator<WideWord>> words;
    for (const std::size_t size : {std::size_t{1}, std::size_t{3}, per_page, 2 * per_page - 1,
                                   2 * per_page, 3 * per_page + 5}) {
        words.resize(size, WideWord{{size, 1, 2, 3}});
        EXPECT_TRUE(AlignedTo(words.data(), alignof(WideWord))) << size;
        if (words.capacity() * sizeof(WideWord) >= 2 * kHugePageBytes) {
            EXPECT_TRUE(AlignedTo(words.data(), kHugePageBytes)) << size;
        }
        EXPECT_EQ(words.front().lanes[0], 1U) << size;  // the first resize's value survives
        EXPECT_EQ(words.back().lanes[0], size) << size;
    }
}

}  // namespace
}  // namespace lumova
