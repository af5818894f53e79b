#pragma once
// How many workers the all-pairs search runs, and on which kernel, so that their working memory
// fits in the memory the process has left: a run that fits on one worker must not fail on
// fifteen. Reads nothing but its arguments; shortest_paths reads the room (memory_limits).

#include <cstdint>
#include <optional>

#include "centrality/source_batch_search.hpp"
#include "ground/memory_limits.hpp"

namespace lumova {

// The workers may take this share of the room: the rest is for the allocator's own, the
// report and what the estimates leave out.
inline constexpr std::uint64_t kWorkerRoomPercent = 80;

// What a worker thread maps besides its working memory, which only an address-space limit
// counts (little of it is ever resident): its stack, and the memory pool the allocator
// reserves for each thread that allocates (64 MiB on 64-bit systems).
inline constexpr std::int64_t kThreadMappingBytes = std::int64_t{(8 + 64)} << 20;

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

// How many of `requested` workers of `kernel` fit in `room` (what is left under each limit once
// the shared memory is taken): under an address-space limit each counts its thread's mappings
// too.
unsigned WorkersThatFit(const MemoryHeadroom& room, SearchKernel kernel, std::int32_t node_count,
                        unsigned requested);

// `fastest` is the kernel the processor would run; `wide_pays` says whether the network suits
// the wide kernel (see DefaultSearchSettings). The wide kernel keeps 256 sources in a worker
// for about three times the memory of a 64-bit one, so it runs only while memory takes away no
// worker it would have; else the 64-bit kernel (popcount when `fastest` is wide) with as many
// workers as fit.
WorkerChoice ChooseWorkers(SearchKernel fastest, bool wide_pays, std::int32_t node_count,
                           const MemoryHeadroom& room, unsigned requested);

}  // namespace lumova
