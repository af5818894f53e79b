#include "standard/all_pairs_standard_search.hpp"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <utility>

#include "ground/huge_pages.hpp"
#include "ground/worker_threads.hpp"
#include "search/source_batch_search.hpp"
#include "standard/batch_ordered_sum.hpp"
#include "standard/standard_batch_search.hpp"

namespace lumova {
namespace {

// The nodes numbered afresh in the order of their neighbour counts, ties in number order. A
// batch's passes run over one level's nodes in number order, each over all its neighbours; with
// neighbours of like numbers alike in count, the processor foresees where each run of
// neighbours ends, which on the benchmark networks took a fifth off the time.
struct Renumbering {
    std::vector<std::int32_t> node_of;    // by new number
    std::vector<std::int32_t> number_of;  // by node
    AdjacencyMatrix matrix;               // the network in the new numbers
};

Renumbering ByNeighbourCount(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    Renumbering renumbering;
    renumbering.node_of.resize(static_cast<std::size_t>(n) + 1);
    std::iota(renumbering.node_of.begin(), renumbering.node_of.end(), 0);
    std::stable_sort(renumbering.node_of.begin() + 1, renumbering.node_of.end(),
                     [&](std::int32_t a, std::int32_t b) {
                         return matrix.Neighbours(a).size() < matrix.Neighbours(b).size();
                     });
    renumbering.number_of.resize(static_cast<std::size_t>(n) + 1);
    for (std::int32_t k = 0; k <= n; ++k) renumbering.number_of[renumbering.node_of[k]] = k;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    pairs.reserve(static_cast<std::size_t>(matrix.NeighbourEntryCount() / 2));
    for (std::int32_t v = 1; v <= n; ++v) {
        for (const std::int32_t w : matrix.Neighbours(v)) {
            if (w > v) pairs.emplace_back(renumbering.number_of[v], renumbering.number_of[w]);
        }
    }
    renumbering.matrix = AdjacencyFromPairs(n, pairs);
    return renumbering;
}

}  // namespace

AllPairsStandardResults SearchAllPairsStandard(const AdjacencyMatrix& original, unsigned workers,
                                               RunControl* control) {
    const std::int32_t n = original.NodeCount();
    const std::size_t length = static_cast<std::size_t>(n) + 1;
    const Renumbering renumbering = ByNeighbourCount(original);
    const AdjacencyMatrix& matrix = renumbering.matrix;
    AllPairsStandardResults renumbered;
    renumbered.distance_sums.assign(length, 0);
    renumbered.reached_counts.assign(length, 0);
    renumbered.eccentricities.assign(length, 0);
    renumbered.harmonic_sums.assign(length, 0.0);
    const SourceFigures figures{renumbered.distance_sums, renumbered.reached_counts,
                                renumbered.eccentricities, renumbered.harmonic_sums};

    // Batches of 64 consecutive sources, handed out one at a time in increasing order. A batch
    // writes its own sources' figures; its dependencies go into a vector of their own, added
    // to the sum in batch order. Four batches a worker in the window keep the others busy
    // while one finishes the batch that is due, even when the system lends that one less
    // time than the rest (a vector of the nodes each: 3 MB a worker at 100,000 nodes).
    const std::int32_t batch_count = (n + kSourcesPerBatch - 1) / kSourcesPerBatch;
    const unsigned running =
        std::max(1u, std::min(workers, static_cast<unsigned>(std::max(batch_count, 1))));
    BatchOrderedSum dependency_sum(length, static_cast<std::int32_t>(4 * running));
    TrimSpareChunks();  // what the report's search kept for reuse, before this one's memory
    std::atomic<std::int32_t> next_batch{0};
    StartCount(control, "sources", n);

    RunWorkers(running, [&](unsigned) {
        try {
            StandardBatchSearch search(matrix, control);
            for (std::int32_t batch = next_batch++; batch < batch_count; batch = next_batch++) {
                if (!dependency_sum.WaitForTurn(batch)) return;
                std::vector<double> dependencies = dependency_sum.TakeVector();
                const std::int32_t first = 1 + batch * kSourcesPerBatch;
                const std::int32_t count = std::min(kSourcesPerBatch, n - first + 1);
                search.Run(first, count, figures, dependencies);
                dependency_sum.Finish(batch, std::move(dependencies));
                Advance(control, count);
            }
        } catch (...) {
            next_batch = batch_count;
            dependency_sum.Stop();
            throw;
        }
    });
    renumbered.dependency_sums = dependency_sum.TakeSum();

    // Back to the nodes' own numbers.
    AllPairsStandardResults results;
    results.distance_sums.assign(length, 0);
    results.reached_counts.assign(length, 0);
    results.eccentricities.assign(length, 0);
    results.harmonic_sums.assign(length, 0.0);
    results.dependency_sums.assign(length, 0.0);
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t v = renumbering.node_of[k];
        results.distance_sums[v] = renumbered.distance_sums[k];
        results.reached_counts[v] = renumbered.reached_counts[k];
        results.eccentricities[v] = renumbered.eccentricities[k];
        results.harmonic_sums[v] = renumbered.harmonic_sums[k];
        results.dependency_sums[v] = renumbered.dependency_sums[k];
    }
    return results;
}

}  // namespace lumova
