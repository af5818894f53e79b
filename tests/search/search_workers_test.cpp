#include "search/search_workers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace lumova {
namespace {

struct FitCase {
    const char* why;
    std::optional<std::uint64_t> room;
    std::int64_t worker_bytes;
    unsigned requested;
    unsigned workers;
};

TEST(WorkersThatFit, AsManyAsFitInFourFifthsOfTheRoomAtLeastOne) {
    const FitCase cases[] = {
        {"no limit: all asked for", std::nullopt, 100, 15, 15},
        {"80 of 100 bytes hold 8 workers of 10", 100, 10, 15, 8},
        {"room for more than asked", 100, 10, 4, 4},
        {"exactly 80% for the ten", 1250, 100, 10, 10},
        {"a byte short of the tenth", 1249, 100, 10, 9},
        {"room for none still runs one", 50, 100, 15, 1},
        {"no room at all still runs one", 0, 100, 15, 1},
        {"a room near 2^64 does not wrap", std::numeric_limits<std::uint64_t>::max(), 100, 15, 15},
        {"none asked for is one", std::nullopt, 100, 0, 1},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(WorkersThatFit(c.room, c.worker_bytes, c.requested), c.workers) << c.why;
    }
}

// Rooms under one limit at a time: only an address-space limit counts each thread's mappings.
MemoryHeadroom AddressSpace(std::uint64_t bytes) { return {bytes, std::nullopt, std::nullopt}; }
MemoryHeadroom Available(std::uint64_t bytes) { return {std::nullopt, std::nullopt, bytes}; }

TEST(ChooseWorkers, TheWideKernelOnlyWhereMemoryTakesNoWorkerAway) {
    const std::int32_t n = 100000;
    const auto wide = static_cast<std::uint64_t>(SearchWorkerBytes(SearchKernel::kWide, n));
    const auto narrow = static_cast<std::uint64_t>(SearchWorkerBytes(SearchKernel::kPopcount, n));
    ASSERT_GT(wide, 2 * narrow);  // else the cases below do not tell the kernels apart
    const auto room_for = [](std::uint64_t workers, std::uint64_t bytes) {
        return workers * bytes * 5 / 4 + 4;  // 80% of it is workers * bytes
    };

    // Room for 15 of either: the wide kernel, all 15.
    WorkerChoice choice =
        ChooseWorkers(SearchKernel::kWide, true, n, Available(room_for(15, wide)), 15);
    EXPECT_EQ(choice.kernel, SearchKernel::kWide);
    EXPECT_EQ(choice.workers, 15u);
    // Room for 4 wide workers or 9 and more 64-bit ones: the 64-bit kernel, as many as fit.
    const std::uint64_t room = room_for(4, wide);
    choice = ChooseWorkers(SearchKernel::kWide, true, n, Available(room), 15);
    EXPECT_EQ(choice.kernel, SearchKernel::kPopcount);
    EXPECT_EQ(choice.workers, WorkersThatFit(room, static_cast<std::int64_t>(narrow), 15));
    EXPECT_GT(choice.workers, 8u);
    // Under an address-space limit what a worker's arrays map counts as well, and for each
    // worker beyond the caller and the threads kept already its thread's stack and pool.
    const std::uint64_t mapped = narrow + kWorkerMappingBytes;
    const std::uint64_t thread = kThreadMappingBytes;
    ASSERT_GT(2 * mapped, mapped + thread);  // else three on kept threads fit as two do
    for (const std::uint64_t less : {0, 5}) {
        choice = ChooseWorkers(SearchKernel::kPlain, true, n,
                               AddressSpace(room_for(1, 3 * mapped + 2 * thread) - less), 15);
        EXPECT_EQ(choice.kernel, SearchKernel::kPlain);
        EXPECT_EQ(choice.workers, less == 0 ? 3u : 2u) << less << " bytes less";
    }
    choice = ChooseWorkers(SearchKernel::kPlain, true, n, AddressSpace(room_for(3, mapped)), 15);
    EXPECT_EQ(choice.workers, 2u);
    choice = ChooseWorkers(SearchKernel::kPlain, true, n, AddressSpace(room_for(3, mapped)), 15,
                           std::nullopt, 14);
    EXPECT_EQ(choice.workers, 3u);
    choice = ChooseWorkers(SearchKernel::kPlain, true, n,
                           AddressSpace(room_for(1, 3 * mapped + thread)), 15, std::nullopt, 1);
    EXPECT_EQ(choice.workers, 3u);
    // The smallest room decides.
    choice = ChooseWorkers(
        SearchKernel::kPlain, true, n,
        {room_for(1, 6 * mapped + 5 * thread), room_for(2, narrow), room_for(9, narrow)}, 15);
    EXPECT_EQ(choice.workers, 2u);
    // A deep network never gets the wide kernel; nothing limits: all asked for.
    choice = ChooseWorkers(SearchKernel::kWide, false, n, {}, 15);
    EXPECT_EQ(choice.kernel, SearchKernel::kPopcount);
    EXPECT_EQ(choice.workers, 15u);
    // Too little room for one worker: one all the same.
    choice = ChooseWorkers(SearchKernel::kWide, true, n, Available(narrow / 2), 15);
    EXPECT_EQ(choice.workers, 1u);
}

struct WiderCase {
    const char* why;
    std::int32_t nodes;
    unsigned requested;
    std::optional<std::uint64_t> cache;
    bool deep;
    SearchKernel kernel;
};

TEST(ChooseWorkers, TheWiderKernelOnlyWhereTheWorkersStayInTheCache) {
    const std::optional<std::uint64_t> l3 = std::uint64_t{32} << 20;
    const WiderCase cases[] = {
        {"one worker of 10,000 nodes fits", 10000, 1, l3, false, SearchKernel::kWider},
        {"two of them fit", 10000, 2, l3, false, SearchKernel::kWider},
        {"fifteen do not", 10000, 15, l3, false, SearchKernel::kWide},
        {"one of 40,000 nodes does not", 40000, 1, l3, false, SearchKernel::kWide},
        {"no cache known", 10000, 1, std::nullopt, false, SearchKernel::kWide},
        {"a deep network keeps the 64-bit kernel", 10000, 1, l3, true, SearchKernel::kPopcount},
        // 1,000 nodes: 2 batches of 512 or 4 of 256 on four workers, one round either way.
        {"wider batches that leave workers idle", 1000, 4, l3, false, SearchKernel::kWide},
        {"a single batch either way", 200, 1, l3, false, SearchKernel::kWide},
    };
    for (const WiderCase& c : cases) {
        const WorkerChoice choice =
            ChooseWorkers(SearchKernel::kWide, !c.deep, c.nodes, {}, c.requested, c.cache);
        EXPECT_EQ(choice.kernel, c.kernel) << c.why;
        EXPECT_EQ(choice.workers, c.requested) << c.why;
    }
    // Where memory would take a worker from the 512-bit kernel, the 256-bit one keeps them all.
    const auto wide = static_cast<std::uint64_t>(SearchWorkerBytes(SearchKernel::kWide, 10000));
    const WorkerChoice choice =
        ChooseWorkers(SearchKernel::kWide, true, 10000, Available(2 * wide * 5 / 4 + 4), 2, l3);
    EXPECT_EQ(choice.kernel, SearchKernel::kWide);
    EXPECT_EQ(choice.workers, 2u);
}

}  // namespace
}  // namespace lumova
