#include "search/shortest_paths.hpp"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>

#include "ground/memory_limits.hpp"
#include "ground/real80.hpp"
#include "ground/worker_threads.hpp"
#include "search/search_workers.hpp"

namespace lumova {

PathCounters SearchBatches(const SearchGraph& graph, std::span<const std::int32_t> batches,
                           SearchKernel kernel, unsigned workers, RunControl* control) {
    const std::int32_t n = graph.node_count;
    const std::int32_t width = SourcesPerBatch(kernel);
    const auto size = static_cast<std::size_t>(n) + 1;
    PathCounters counters;
    counters.distance_sums.assign(size, 0);
    counters.reached_counts.assign(size, 0);
    counters.inner_counts.assign(size, 0);

    // The batches handed out one at a time, so that the workers stay busy whatever the batches
    // cost. Each worker adds the inner-node counts into its own integer tallies (by position);
    // a batch writes only its own sources' distance sums and reached counts.
    const auto batch_count = static_cast<std::int64_t>(batches.size());
    const unsigned running = static_cast<unsigned>(
        std::max<std::int64_t>(1, std::min<std::int64_t>(workers, batch_count)));
    std::vector<std::vector<std::int64_t>> inner_counts(running);
    std::atomic<std::int64_t> next{0};

    RunWorkers(running, [&](unsigned worker) {
        try {
            const std::unique_ptr<BatchSearch> search = MakeBatchSearch(graph, kernel, control);
            std::vector<std::int64_t>& mine = inner_counts[worker];
            mine.assign(size, 0);
            for (std::int64_t item = next++; item < batch_count; item = next++) {
                const std::int32_t first = 1 + batches[static_cast<std::size_t>(item)] * width;
                const std::int32_t count = std::min(width, n - first + 1);
                search->Run(first, count, counters.distance_sums, counters.reached_counts, mine);
                Advance(control, count);
            }
        } catch (...) {
            next = batch_count;  // the others stop after their current batch
            throw;
        }
    });

    // Integer sums, so the order of the workers and of their batches cannot change a digit.
    for (const std::vector<std::int64_t>& mine : inner_counts) {
        for (std::int32_t p = 1; p <= n && !mine.empty(); ++p) {
            counters.inner_counts[graph.node_at[p]] += mine[p];
        }
    }
    return counters;
}

void AddPathCounters(const PathCounters& more, PathCounters& sum) {
    for (std::size_t v = 0; v < sum.inner_counts.size(); ++v) {
        sum.distance_sums[v] += more.distance_sums[v];
        sum.reached_counts[v] += more.reached_counts[v];
        sum.inner_counts[v] += more.inner_counts[v];
    }
}

ShortestPathResults MergePathCounters(const PathCounters& counters) {
    const auto n = static_cast<std::int32_t>(counters.inner_counts.size()) - 1;
    ShortestPathResults results;
    results.DistanceSums = counters.distance_sums;
    results.PathCounts.assign(static_cast<std::size_t>(n) + 1, 0);

    // A node is an end of one found path for every other node of its piece of the network (the
    // nodes it reaches), and an inner node of the paths the search counted.
    std::int64_t connected_pairs_twice = 0;
    for (std::int32_t v = 1; v <= n; ++v) {
        results.PathCounts[v] = counters.reached_counts[v] - 1 + counters.inner_counts[v];
        connected_pairs_twice += counters.reached_counts[v] - 1;
    }
    const std::int64_t connected_pairs = connected_pairs_twice / 2;

    // ConnectedPairCount = N(N - 1) / 2 - UnreachablePairCount, the division and the
    // subtraction in extended. The product is formed in 64 bits (a 32-bit one wraps from 46,342
    // nodes on); every operand is an integer below 2^64, so each step is exact.
    const std::int64_t ordered_pairs = static_cast<std::int64_t>(n) * (n - 1);
    const std::int64_t unreachable_pairs = ordered_pairs / 2 - connected_pairs;
    results.ConnectedPairCount =
        static_cast<Real80>(ordered_pairs) / 2.0L - static_cast<Real80>(unreachable_pairs);
    return results;
}

ShortestPathResults SearchFromEveryNode(const AdjacencyMatrix& matrix, const SearchOptions& options,
                                        RunControl* control) {
    const std::int32_t n = matrix.NodeCount();
    StartCount(control, "sources", n);
    const SearchGraph graph = BuildSearchGraph(matrix, options.order);
    std::vector<std::int32_t> batches(static_cast<std::size_t>(BatchCount(n, options.kernel)));
    std::iota(batches.begin(), batches.end(), 0);
    return MergePathCounters(
        SearchBatches(graph, batches, options.kernel, options.workers, control));
}

namespace {

// The levels of a breadth-first search from node 1, itself included.
std::int64_t LevelsFromFirstNode(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    if (n == 0) return 0;
    std::vector<std::int32_t> level(static_cast<std::size_t>(n) + 1, -1);
    std::vector<std::int32_t> queue(1, 1);
    level[1] = 0;
    for (std::size_t q = 0; q < queue.size(); ++q) {
        for (const std::int32_t w : matrix.Neighbours(queue[q])) {
            if (level[w] >= 0) continue;
            level[w] = level[queue[q]] + 1;
            queue.push_back(w);
        }
    }
    return level[queue.back()] + 1;
}

}  // namespace

SearchOptions DefaultSearchOptions(const AdjacencyMatrix& matrix, unsigned thread_count) {
    const std::int32_t n = matrix.NodeCount();
    // The room left once the search's copy of the network and its counters are made.
    MemoryHeadroom room = HeadroomForWorkers();
    const auto shared =
        static_cast<std::uint64_t>(SharedSearchBytes(n, matrix.NeighbourEntryCount()));
    for (std::optional<std::uint64_t>* left :
         {&room.address_space, &room.control_group, &room.available}) {
        if (left->has_value()) *left = **left > shared ? **left - shared : 0;
    }
    SearchOptions options;
    const std::int64_t levels = LevelsFromFirstNode(matrix);
    if (levels > kSingleSourceLevels && !KernelAskedFor()) options.kernel = SearchKernel::kSingle;
    // A kernel asked for runs as asked (ChooseWorkers still narrows it where memory is short).
    // The cache decides only whether a shallow network, not asked for a kernel, goes 512-bit.
    const bool wide_pays = options.kernel == SearchKernel::kWide && levels <= kWideKernelLevels;
    const bool wider_may_pay = wide_pays && !KernelAskedFor();
    const WorkerChoice choice =
        ChooseWorkers(options.kernel, wide_pays || KernelAskedFor(), n, room, thread_count,
                      wider_may_pay ? LastLevelCacheBytes() : std::nullopt, KeptWorkerThreads());
    options.kernel = choice.kernel;
    options.workers = choice.workers;
    return options;
}

}  // namespace lumova
