#include "search/search_workers.hpp"

#include <algorithm>

#include "ground/huge_pages.hpp"

namespace lumova {

MemoryHeadroom HeadroomForWorkers() {
    TrimSpareChunks();
    return ReadMemoryHeadroom();
}

std::int64_t SearchWorkerBytes(SearchKernel kernel, std::int32_t node_count) {
    const std::int64_t tallies = (static_cast<std::int64_t>(node_count) + 1) * 8;
    return WorkerBytes(kernel, node_count) + tallies;
}

std::int64_t SharedSearchBytes(std::int32_t node_count, std::int64_t neighbour_entries) {
    const std::int64_t nodes = static_cast<std::int64_t>(node_count) + 1;
    // Both maps and the row starts; the targets; the three counters and their merged results.
    return nodes * (4 + 4 + 8) + neighbour_entries * 4 + nodes * 8 * 5;
}

unsigned WorkersThatFit(std::optional<std::uint64_t> room, std::int64_t worker_bytes,
                        unsigned requested) {
    const unsigned wanted = std::max(1u, requested);
    if (!room.has_value() || worker_bytes <= 0) return wanted;
    // In two parts, so that no room near 2^64 overflows.
    const std::uint64_t usable =
        *room / 100 * kWorkerRoomPercent + *room % 100 * kWorkerRoomPercent / 100;
    const std::uint64_t fitting = usable / static_cast<std::uint64_t>(worker_bytes);
    return static_cast<unsigned>(std::clamp<std::uint64_t>(fitting, 1, wanted));
}

unsigned WorkersThatFit(const MemoryHeadroom& room, SearchKernel kernel, std::int32_t node_count,
                        unsigned requested) {
    const std::int64_t worker = SearchWorkerBytes(kernel, node_count);
    unsigned workers = WorkersThatFit(room.address_space, worker + kThreadMappingBytes, requested);
    workers = std::min(workers, WorkersThatFit(room.control_group, worker, requested));
    return std::min(workers, WorkersThatFit(room.available, worker, requested));
}

namespace {

// The rounds of batches `workers` workers take for a network of that size on `kernel`.
std::int64_t Rounds(SearchKernel kernel, std::int32_t node_count, unsigned workers) {
    return (std::int64_t{BatchCount(node_count, kernel)} + workers - 1) / workers;
}

bool WiderPays(std::int32_t node_count, const MemoryHeadroom& room, unsigned workers,
               std::optional<std::uint64_t> cache_bytes) {
    if (!cache_bytes.has_value()) return false;
    const auto all_workers =
        static_cast<std::uint64_t>(SearchWorkerBytes(SearchKernel::kWider, node_count)) * workers;
    return all_workers <= *cache_bytes / kWiderCacheShare.second * kWiderCacheShare.first &&
           Rounds(SearchKernel::kWider, node_count, workers) * kWiderBatchCost.first <=
               Rounds(SearchKernel::kWide, node_count, workers) * kWiderBatchCost.second &&
           WorkersThatFit(room, SearchKernel::kWider, node_count, workers) == workers;
}

}  // namespace

WorkerChoice ChooseWorkers(SearchKernel fastest, bool wide_pays, std::int32_t node_count,
                           const MemoryHeadroom& room, unsigned requested,
                           std::optional<std::uint64_t> cache_bytes) {
    const SearchKernel narrow = fastest == SearchKernel::kWide ? SearchKernel::kPopcount : fastest;
    const unsigned narrow_workers = WorkersThatFit(room, narrow, node_count, requested);
    if (fastest == SearchKernel::kWide && wide_pays) {
        const unsigned wide_workers =
            WorkersThatFit(room, SearchKernel::kWide, node_count, requested);
        if (wide_workers >= narrow_workers) {
            if (WiderPays(node_count, room, wide_workers, cache_bytes)) {
                return {SearchKernel::kWider, wide_workers};
            }
            return {SearchKernel::kWide, wide_workers};
        }
    }
    return {narrow, narrow_workers};
}

}  // namespace lumova
