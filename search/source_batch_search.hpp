#pragma once
// The search of one batch of consecutive sources at once: a breadth-first search over the
// neighbour lists that carries one bit per source in a word per node, so that a node is visited
// once per level for every source of the batch that reaches it at that level, then a backward
// pass that counts the found paths through every node. Reads the SearchGraph only; stores each
// source's distance sum and reached count and adds the inner-node counts of the batch's found
// paths to the tallies of the worker that runs it. Integer work only: nothing here raises a
// floating-point flag, so any thread may run it.
//
// The kernels differ only in speed: a word of 64 bits built for any x86-64, the same with the
// processor's population count, and words of 256 and 512 bits (four or eight batches of 64 at
// once) for processors with AVX2. Which one runs is decided when the program runs, from the
// processor and the network; on very deep networks a batch's sources are searched one at a
// time instead (single_source_search), and the kernels' memory decides how many workers run
// and whether the widest pays (search_workers).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "ground/run_control.hpp"
#include "search/search_graph.hpp"

namespace lumova {

// The sources of a batch of the 64-bit kernels (the standard measures batch as many).
inline constexpr std::int32_t kSourcesPerBatch = 64;

enum class SearchKernel {
    kPlain,     // 64 sources, the baseline instruction set
    kPopcount,  // 64 sources, with the population-count instruction
    kWide,      // 256 sources, AVX2
    kWider,     // 512 sources, AVX2: while the workers' memory stays in the cache
    kSingle,    // 64 sources one at a time, plain integers: for deep networks
};

// The kernel this processor runs: the 256-bit one where it has AVX2 (search_workers chooses
// the 512-bit one where it pays). LUMOVA_SEARCH_KERNEL=plain, =popcount or =wide in the
// environment asks for that one (to compare them); a kernel the processor lacks is never
// chosen.
SearchKernel ProcessorKernel();
// Whether LUMOVA_SEARCH_KERNEL asked for the kernel ProcessorKernel gives: then no other runs.
bool KernelAskedFor();
bool ProcessorRuns(SearchKernel kernel);

std::int32_t SourcesPerBatch(SearchKernel kernel);

// The batches of `kernel`'s width: batch b holds the sources numbered
// b * SourcesPerBatch(kernel) + 1 and up.
std::int32_t BatchCount(std::int32_t node_count, SearchKernel kernel);

// The entries of levels (a node and its word) a worker keeps at once besides its checkpoints:
// eight a node, enough for every level of a batch on the shallow networks (where a node lies on
// four to six levels of a batch's sources; four a node made random networks of 10,000 nodes a
// tenth slower), so that only deep ones pay for rebuilding levels.
inline std::size_t LevelEntryBudget(std::int32_t node_count) {
    return 8 * (static_cast<std::size_t>(node_count) + 1) + 512;
}

// The bytes of a worker's working memory for a network of `node_count` nodes, as the kernel
// sizes it: the words per node (the level above, the low slices of the counts, and the two
// words of the rebuilt levels of a deep network), the high slices of the counts for half the
// nodes (at most 28% of them held some at once on the benchmark networks, and the pool may have
// grown to twice what it holds), and the levels it keeps (LevelEntryBudget and one level more,
// and a quarter of that again for the checkpoints). The neighbour lists, shared by all workers,
// are not in it.
std::int64_t WorkerBytes(SearchKernel kernel, std::int32_t node_count);

// The working memory of one worker, sized once for the network and left clean by every batch,
// so that a batch costs what its searches touch, not the size of the network.
class BatchSearch {
  public:
    virtual ~BatchSearch() = default;
    // Searches from the nodes numbered first_number .. first_number + source_count - 1 (1 to
    // SourcesPerBatch of them). For each source s it stores the sum of the hop distances from s
    // to every node it reaches in distance_sums[s], and the number of nodes it reaches, itself
    // included, in reached_counts[s] (both by node number). For each connected pair (s, t) with
    // t > s, the found path runs from t to s stepping each time to the highest-numbered
    // neighbour one hop nearer to s; every inner node of that path gains 1 in inner_counts (by
    // position in the SearchGraph). A stop asked of `control` ends it at its next level, or
    // within a few thousand nodes of one, with RunStopped, and leaves it fit only to be freed.
    virtual void Run(std::int32_t first_number, std::int32_t source_count,
                     std::span<std::int64_t> distance_sums, std::span<std::int64_t> reached_counts,
                     std::span<std::int64_t> inner_counts) = 0;
};

// `kernel` must be one the processor runs.
std::unique_ptr<BatchSearch> MakeBatchSearch(const SearchGraph& graph, SearchKernel kernel,
                                             const RunControl* control);

}  // namespace lumova
