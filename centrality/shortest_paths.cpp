#include "centrality/shortest_paths.hpp"

#include <algorithm>
#include <atomic>

#include "centrality/source_batch_search.hpp"
#include "centrality/worker_threads.hpp"

namespace lumova {

ShortestPathResults Dijkstra(const AdjacencyMatrix& matrix, unsigned thread_count,
                             RunControl* control) {
    const std::int32_t n = matrix.NodeCount();
    ShortestPathResults results;
    results.DistanceSums.assign(static_cast<std::size_t>(n) + 1, 0);
    results.PathCounts.assign(static_cast<std::size_t>(n) + 1, 0);

    // Step 1: the sources in batches of 64 consecutive numbers, handed out one at a time so
    // that the workers stay busy whatever the batches cost. Each worker adds the inner-node
    // counts into its own integer tallies; a batch writes only its own sources' entries of the
    // distance sums and reached counts.
    const std::int32_t batch_count = (n + kSourcesPerBatch - 1) / kSourcesPerBatch;
    const unsigned requested = thread_count == 0 ? DefaultThreadCount() : thread_count;
    const unsigned workers =
        std::max(1u, std::min(requested, static_cast<unsigned>(std::max(batch_count, 1))));
    std::vector<std::vector<std::int64_t>> inner_counts(workers);
    std::vector<std::int64_t> reached_counts(static_cast<std::size_t>(n) + 1, 0);
    std::atomic<std::int32_t> next_batch{0};
    StartCount(control, "sources", n);

    RunWorkers(workers, [&](unsigned worker) {
        try {
            SourceBatchSearch search(matrix, control);
            std::vector<std::int64_t>& mine = inner_counts[worker];
            mine.assign(static_cast<std::size_t>(n) + 1, 0);
            for (std::int32_t batch = next_batch++; batch < batch_count; batch = next_batch++) {
                const std::int32_t first = 1 + batch * kSourcesPerBatch;
                const std::int32_t count = std::min(kSourcesPerBatch, n - first + 1);
                search.Run(first, count, results.DistanceSums, reached_counts, mine);
                Advance(control, count);
            }
        } catch (...) {
            next_batch = batch_count;  // the others stop after their current batch
            throw;
        }
    });

    // Step 2: merge. Integer sums, so the order of the workers and of their batches cannot
    // change a digit. A node is an end of one found path for every other node of its piece of
    // the network (the nodes it reaches), and an inner node of the paths the search counted.
    std::int64_t connected_pairs_twice = 0;
    for (std::int32_t v = 1; v <= n; ++v) {
        results.PathCounts[v] = reached_counts[v] - 1;
        connected_pairs_twice += reached_counts[v] - 1;
    }
    for (const std::vector<std::int64_t>& mine : inner_counts) {
        for (std::size_t v = 1; v < mine.size(); ++v) results.PathCounts[v] += mine[v];
    }
    const std::int64_t connected_pairs = connected_pairs_twice / 2;

    // Step 3: ConnectedPairCount = N(N - 1) / 2 - UnreachablePairCount, the division and the
    // subtraction in extended. The product is formed in 64 bits (a 32-bit one wraps from 46,342
    // nodes on); every operand is an integer below 2^64, so each step is exact.
    const std::int64_t ordered_pairs = static_cast<std::int64_t>(n) * (n - 1);
    const std::int64_t unreachable_pairs = ordered_pairs / 2 - connected_pairs;
    results.ConnectedPairCount = static_cast<long double>(ordered_pairs) / 2.0L -
                                 static_cast<long double>(unreachable_pairs);
    return results;
}

}  // namespace lumova
