#pragma once
// How many workers the all-pairs search runs, and on which kernel, so that their working memory
// fits in the memory the process has left: a run that fits on one worker must not fail on
// fifteen. Reads nothing but its arguments; shortest_paths reads the room (memory_limits).

#include <cstdint>
#include <optional>
#include <utility>

#include "ground/huge_pages.hpp"
#include "ground/memory_limits.hpp"
#include "search/source_batch_search.hpp"

namespace lumova {

// The workers may take this share of the room: the rest is for the allocator's own, the
// report and what the estimates leave out.
inline constexpr std::uint64_t kWorkerRoomPercent = 80;

// What a worker thread maps besides its working memory, which only an address-space limit
// counts (little of it is ever resident): its stack, and the memory pool the allocator
// reserves for each thread that allocates (64 MiB on 64-bit systems).
inline constexpr std::int64_t kThreadMappingBytes = std::int64_t{(8 + 64)} << 20;

// What a worker's arrays map besides their bytes, which again only an address-space limit
// counts: an arena chunk mapped at twice its size while it is aligned, the end of a chunk left
// over when the next array does not fit in it, and the huge page beyond its size that each of
// the kernel's arrays of two huge pages or more is aligned with (a dozen arrays at most).
inline constexpr std::int64_t kWorkerMappingBytes =
    static_cast<std::int64_t>(3 * kArenaChunkBytes + 12 * kHugePageBytes);

// One worker's memory: the kernel's (WorkerBytes) and its inner-node tallies.
std::int64_t SearchWorkerBytes(SearchKernel kernel, std::int32_t node_count);

// What every worker shares: the search's copy of the network and the counters.
std::int64_t SharedSearchBytes(std::int32_t node_count, std::int64_t neighbour_entries);

// Of `requested` workers, as many as fit with `worker_bytes` each in kWorkerRoomPercent of
// `room` (none: nothing limits the process); at least one, so that a run too large for one
// still tries rather than giving up beforehand.
unsigned WorkersThatFit(std::optional<std::uint64_t> room, std::int64_t worker_bytes,
                        unsigned requested);

struct WorkerChoice {
    SearchKernel kernel;
    unsigned workers;
};

// The memory left for a search's workers, once the arenas' spare chunks of an earlier search
// (huge_pages) are given back: kept for the next search to reuse, they would otherwise count
// as taken.
MemoryHeadroom HeadroomForWorkers();

// How many of `requested` workers of `kernel` fit in `room` (what is left under each limit once
// the shared memory is taken), `kept_threads` threads of the pool already started
// (KeptWorkerThreads): under an address-space limit each worker counts what its arrays map
// too (kWorkerMappingBytes), and each beyond the caller and the kept threads its thread's
// mappings (kThreadMappingBytes), which the kept ones hold already and the room leaves out.
unsigned WorkersThatFit(const MemoryHeadroom& room, SearchKernel kernel, std::int32_t node_count,
                        unsigned requested, unsigned kept_threads = 0);

// The 512-bit kernel does the work of a 256-bit batch in about 0.8 of the time while the
// workers' memory stays in the processor's last cache, and takes 1.2 to 1.25 times as long
// once it does not (random networks of 10,000 to 100,000 nodes): its words are whole cache
// lines, so that it asks for fewer of them a source, but its counts' slices take a line each
// instead of two to a line. It runs where all the workers' memory together is at most
// kWiderCacheShare of the cache (on this machine's 32 MiB: 10,000 nodes on one or two workers,
// 20,000 on one), and where its batches, each costing about kWiderBatchCost of a 256-bit one,
// leave the workers no more to do in all: fewer, wider batches can leave workers idle.
inline constexpr std::pair<std::uint64_t, std::uint64_t> kWiderCacheShare = {3, 2};
inline constexpr std::pair<std::int64_t, std::int64_t> kWiderBatchCost = {8, 5};

// `fastest` is the kernel the processor would run; `wide_pays` says whether the network suits
// the wide kernels (see DefaultSearchOptions); `cache_bytes` is the size of the processor's
// last cache (LastLevelCacheBytes; none: unknown, and the 512-bit kernel is not chosen). The
// 256-bit kernel keeps 256 sources in a worker for about three times the memory of a 64-bit
// one, so it runs only while memory takes away no worker it would have, and the 512-bit one
// only where it pays besides (above); else the 64-bit kernel (popcount when `fastest` is wide)
// with as many workers as fit.
// `kept_threads` as WorkersThatFit takes it.
WorkerChoice ChooseWorkers(SearchKernel fastest, bool wide_pays, std::int32_t node_count,
                           const MemoryHeadroom& room, unsigned requested,
                           std::optional<std::uint64_t> cache_bytes = std::nullopt,
                           unsigned kept_threads = 0);

}  // namespace lumova
