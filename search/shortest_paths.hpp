#pragma once
// The all-pairs search behind closeness and betweenness: a breadth-first search from every node
// (links are unweighted), 64, 256 or 512 sources a word per node (SourceBatchSearch; one at a
// time on very deep networks); each worker keeps a few words per node, a bounded number of
// level entries and its own path tallies, nothing per pair of nodes. For every pair i < j it
// finds whether j is reachable from i, the hop distance, and one path: from j, step each time
// to the highest-numbered neighbour one hop nearer to i. It yields each node's distance sum,
// the found paths on which each node lies (ends included) and the connected pairs; self-links
// play no part. Reads the AdjacencyMatrix only. Integer work on worker threads, the one real
// formed on the calling thread: it raises no fault of its own.

#include <cstdint>
#include <span>
#include <vector>

#include "ground/real80.hpp"
#include "ground/run_control.hpp"
#include "network/adjacency_matrix.hpp"
#include "search/search_graph.hpp"
#include "search/source_batch_search.hpp"

namespace lumova {

struct ShortestPathResults {
    // 1-based: the sum of the hop distances from node v to every node it reaches (an exact
    // integer; 0 for a node linked to no other).
    std::vector<std::int64_t> DistanceSums;
    // 1-based: the found paths of the connected pairs that pass through node v, ends included.
    std::vector<std::int64_t> PathCounts;
    // N(N - 1) / 2 less the pairs whose target cannot be reached.
    Real80 ConnectedPairCount = 0.0L;
};

// How the search runs; every choice gives the same results.
struct SearchOptions {
    SearchKernel kernel = ProcessorKernel();
    // The breadth-first order paid on no benchmark network with the wide kernel (random
    // networks have no locality to find; the generated ones are numbered near enough to it).
    SearchOrder order = SearchOrder::kOwnNumbers;
    // The workers, at least 1.
    unsigned workers = 1;
};

// Searches from every node as `options` say. The results do not depend on the number of
// workers. `control`, when given, counts the sources searched and stops the search
// (RunStopped) at its next level once asked to.
ShortestPathResults SearchFromEveryNode(const AdjacencyMatrix& matrix, const SearchOptions& options,
                                        RunControl* control = nullptr);

// The options a run asked for `thread_count` workers (at least 1: the run resolves the CPUs it
// may use once, where it starts) searches with (ChooseWorkers): as many of them as fit in the
// memory the process has left (ReadMemoryHeadroom), at least one, on the processor's kernel;
// the wide ones only where they cost no worker and the network is shallow: one breadth-first
// search from node 1 has at most kWideKernelLevels levels; the 512-bit one only where the
// workers' memory stays in the processor's last cache (LastLevelCacheBytes); a kernel
// LUMOVA_SEARCH_KERNEL asked for on any network, as far as memory allows. On a deep network the
// consecutive sources of a batch reach a node at as many levels as there are sources, so that
// most of a wide word is empty: on a caterpillar of 40,000 nodes the wide kernel took twice the
// time of the 64-bit one, and four times its memory.
inline constexpr std::int64_t kWideKernelLevels = 64;
// Deeper still, the batch's words carry one or two sources a level and the bit-sliced counts
// cost more than they share: past kSingleSourceLevels levels the search runs one source at a
// time (SearchKernel::kSingle), unless LUMOVA_SEARCH_KERNEL asked for a kernel.
inline constexpr std::int64_t kSingleSourceLevels = 1024;
SearchOptions DefaultSearchOptions(const AdjacencyMatrix& matrix, unsigned thread_count);

// The parts of the search, for a run whose batches are shared out further (among processes):
// each part searches some batches and yields integer counters; the counters of all the batches,
// added up in any order, give the results.

// 1-based, by node number. A source's distance sum and reached count are set by its batch
// alone (0 elsewhere), the inner counts are added by every batch.
struct PathCounters {
    std::vector<std::int64_t> distance_sums;
    std::vector<std::int64_t> reached_counts;
    std::vector<std::int64_t> inner_counts;
};

// Searches the given batches on `workers` workers (at least 1; no more run than there are
// batches); `control` counts their sources and stops them as SearchFromEveryNode says.
PathCounters SearchBatches(const SearchGraph& graph, std::span<const std::int32_t> batches,
                           SearchKernel kernel, unsigned workers, RunControl* control);

// Adds `more` into `sum`; both for the same network.
void AddPathCounters(const PathCounters& more, PathCounters& sum);

// The results from the counters of every batch.
ShortestPathResults MergePathCounters(const PathCounters& counters);

}  // namespace lumova
