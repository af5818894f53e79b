/*
 * Turns byte estimates and the memory left under each limit into a worker count and a kernel.
 * ChooseWorkers first counts the workers a narrow kernel could have, then moves to a wider one
 * only if that costs no worker. Each count is the smallest that the three limits allow, and never
 * less than one.
 */
#include "search/search_workers.hpp"

#include <algorithm>

#include "ground/huge_pages.hpp"

namespace lumova {

MemoryHeadroom HeadroomForWorkers() {
    TrimSpareChunks();
    return ReadMemoryHeadroom();
}

// The tallies are one 64-bit count per position, the unused entry 0 included, as SearchBatches
// allocates them.
std::int64_t SearchWorkerBytes(SearchKernel kernel, std::int32_t node_count) {
    const std::int64_t tallies = (static_cast<std::int64_t>(node_count) + 1) * 8;
    return WorkerBytes(kernel, node_count) + tallies;
}

std::int64_t SharedSearchBytes(std::int32_t node_count, std::int64_t neighbour_entries) {
    const std::int64_t nodes = static_cast<std::int64_t>(node_count) + 1;
    // Both maps and the row starts; the targets; the three counters and their merged results.
    return nodes * (4 + 4 + 8) + neighbour_entries * 4 + nodes * 8 * 5;
}

namespace {

// kWorkerRoomPercent of `room`, in two parts, so that no room near 2^64 overflows.
std::uint64_t UsableRoom(std::uint64_t room) {
    // A room of 250 gives 2 * 80 + 50 * 80 / 100 = 200.
    return room / 100 * kWorkerRoomPercent + room % 100 * kWorkerRoomPercent / 100;
}

// Under an address-space limit: the first `on_kept` workers take `worker` bytes each, the
// others `worker` and `thread` bytes.
unsigned WorkersThatFitMapped(std::optional<std::uint64_t> room, std::int64_t worker,
                              std::int64_t thread, unsigned on_kept, unsigned requested) {
    if (!room.has_value()) return requested;
    const std::uint64_t usable = UsableRoom(*room);
    const auto each = static_cast<std::uint64_t>(worker);
    // Not even the workers on existing threads all fit. Leaving here also keeps the subtraction
    // below from wrapping under zero.
    if (usable / each < on_kept) {
        return static_cast<unsigned>(std::clamp<std::uint64_t>(usable / each, 1, on_kept));
    }
    // With 600 usable, 100 a worker, 72 a thread and one worker on a kept thread, (600 - 100) /
    // 172 = 2 more fit, so 3 in all.
    const std::uint64_t more =
        (usable - each * on_kept) / (each + static_cast<std::uint64_t>(thread));
    return static_cast<unsigned>(std::min<std::uint64_t>(requested, on_kept + more));
}

}  // namespace

unsigned WorkersThatFit(std::optional<std::uint64_t> room, std::int64_t worker_bytes,
                        unsigned requested) {
    const unsigned wanted = std::max(1u, requested);
    // An estimate of zero or less counts as no limit, which also keeps it out of the division.
    if (!room.has_value() || worker_bytes <= 0) return wanted;
    const std::uint64_t fitting = UsableRoom(*room) / static_cast<std::uint64_t>(worker_bytes);
    return static_cast<unsigned>(std::clamp<std::uint64_t>(fitting, 1, wanted));
}

unsigned WorkersThatFit(const MemoryHeadroom& room, SearchKernel kernel, std::int32_t node_count,
                        unsigned requested, unsigned kept_threads) {
    const unsigned wanted = std::max(1u, requested);
    const std::int64_t worker = SearchWorkerBytes(kernel, node_count);
    // The caller is worker 0: it and the kept threads have their mappings already.
    const unsigned on_kept = std::min(wanted, kept_threads + 1);
    // Only the address-space limit is charged for mappings; the other two are held against the
    // working memory alone.
    unsigned workers = WorkersThatFitMapped(room.address_space, worker + kWorkerMappingBytes,
                                            kThreadMappingBytes, on_kept, wanted);
    workers = std::min(workers, WorkersThatFit(room.control_group, worker, wanted));
    return std::min(workers, WorkersThatFit(room.available, worker, wanted));
}

namespace {

// The rounds of batches `workers` workers take for a network of that size on `kernel`.
std::int64_t Rounds(SearchKernel kernel, std::int32_t node_count, unsigned workers) {
    // Rounded up, as a last, partly filled round takes as long as a full one: 10 batches on 4
    // workers are 3 rounds.
    return (std::int64_t{BatchCount(node_count, kernel)} + workers - 1) / workers;
}

bool WiderPays(std::int32_t node_count, const MemoryHeadroom& room, unsigned workers,
               std::optional<std::uint64_t> cache_bytes, unsigned kept_threads) {
    if (!cache_bytes.has_value()) return false;
    const auto all_workers =
        static_cast<std::uint64_t>(SearchWorkerBytes(SearchKernel::kWider, node_count)) * workers;
    // Dividing first keeps the product small: 32 MiB of cache allows 48 MiB. For 2,560 nodes, 10
    // wide or 5 wider batches, two workers give 3 * 8 = 24 against 5 * 5 = 25, so wider pays; four
    // workers give 2 * 8 = 16 against 3 * 5 = 15, so it does not.
    return all_workers <= *cache_bytes / kWiderCacheShare.second * kWiderCacheShare.first &&
           Rounds(SearchKernel::kWider, node_count, workers) * kWiderBatchCost.first <=
               Rounds(SearchKernel::kWide, node_count, workers) * kWiderBatchCost.second &&
           WorkersThatFit(room, SearchKernel::kWider, node_count, workers, kept_threads) == workers;
}

}  // namespace

WorkerChoice ChooseWorkers(SearchKernel fastest, bool wide_pays, std::int32_t node_count,
                           const MemoryHeadroom& room, unsigned requested,
                           std::optional<std::uint64_t> cache_bytes, unsigned kept_threads) {
    const SearchKernel narrow = fastest == SearchKernel::kWide ? SearchKernel::kPopcount : fastest;
    const unsigned narrow_workers =
        WorkersThatFit(room, narrow, node_count, requested, kept_threads);
    if (fastest == SearchKernel::kWide && wide_pays) {
        const unsigned wide_workers =
            WorkersThatFit(room, SearchKernel::kWide, node_count, requested, kept_threads);
        // If 8 narrow workers fit but only 5 wide ones, the narrow kernel runs with 8.
        if (wide_workers >= narrow_workers) {
            if (WiderPays(node_count, room, wide_workers, cache_bytes, kept_threads)) {
                return {SearchKernel::kWider, wide_workers};
            }
            return {SearchKernel::kWide, wide_workers};
        }
    }
    return {narrow, narrow_workers};
}

}  // namespace lumova
