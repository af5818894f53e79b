#include "ground/huge_pages.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <thread>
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

// The middle sizes come from the threads' arenas: blocks carved side by side, given back on
// any thread, their chunks reused whole. Each array is filled with a pattern of its own and
// checked after every other array was written, so that two blocks that overlap, or a chunk
// reused while a block is still in it, show as a broken pattern (or a fault once unmapped).
TEST(HugePageAllocator, ArenaBlocksStayApartAcrossThreadsAndReuse) {
    using Array = std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>>;
    const std::size_t sizes[] = {kArenaFromBytes / 8, kArenaFromBytes / 8 + 3, 300'000,
                                 2 * kHugePageBytes / 8 - 1};
    auto fill = [](Array& array, std::uint64_t tag) {
        for (std::size_t i = 0; i < array.size(); ++i) array[i] = tag * 1'000'003 + i;
    };
    auto intact = [](const Array& array, std::uint64_t tag) {
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (array[i] != tag * 1'000'003 + i) return false;
        }
        return true;
    };
    for (int round = 0; round < 3; ++round) {
        constexpr std::size_t kThreads = 4;
        constexpr std::size_t kEach = 6;
        std::vector<Array> arrays(kThreads * kEach);
        std::vector<std::thread> threads;
        threads.reserve(kThreads);
        for (std::size_t t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (std::size_t k = 0; k < kEach; ++k) {
                    Array& array = arrays[t * kEach + k];
                    array.resize(sizes[k % std::size(sizes)]);
                    EXPECT_TRUE(AlignedTo(array.data(), alignof(std::uint64_t)));
                    fill(array, t * kEach + k);
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (std::size_t a = 0; a < arrays.size(); ++a) {
            EXPECT_TRUE(intact(arrays[a], a)) << "round " << round << ", array " << a;
        }
        // Half given back here, on a thread that made none of them, half when the round ends.
        for (std::size_t a = 0; a < arrays.size(); a += 2) Array().swap(arrays[a]);
        for (std::size_t a = 1; a < arrays.size(); a += 2) {
            EXPECT_TRUE(intact(arrays[a], a)) << "round " << round << ", array " << a;
        }
        if (round == 1) TrimSpareChunks();
    }
    TrimSpareChunks();
}

}  // namespace
}  // namespace lumova
