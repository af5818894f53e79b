#pragma once
// The search of one batch of up to 64 consecutive sources at once: a breadth-first search over
// the neighbour lists that carries one bit per source in a machine word per node, so that a
// node is visited once per level for every source of the batch that reaches it at that level.
// Reads the AdjacencyMatrix only; stores each source's distance sum and reached count and adds
// the inner-node counts of the batch's found paths to the tallies of the worker that runs it.
// Integer work only: nothing here raises a floating-point flag, so any thread may run it.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "ground/run_control.hpp"
#include "network/adjacency_matrix.hpp"

namespace lumova {

inline constexpr std::int32_t kSourcesPerBatch = 64;

// The working memory of one worker, sized once for the network and left clean by every batch,
// so that a batch costs what its searches touch, not the size of the network.
class SourceBatchSearch {
  public:
    // `control`, when given, is asked at every level of the search whether to stop
    // (RunStopped); a stopped search leaves its working memory unclean, fit only to be freed.
    explicit SourceBatchSearch(const AdjacencyMatrix& matrix, const RunControl* control = nullptr);

    // Searches from the sources first_source .. first_source + source_count - 1 (1 to 64 of
    // them). For each source s it stores the sum of the hop distances from s to every node it
    // reaches in distance_sums[s], and the number of nodes it reaches, itself included, in
    // reached_counts[s]. For each pair (s, t) with t > s that is connected, the found path runs
    // from t to s stepping each time to the highest-numbered neighbour one hop nearer to s;
    // every inner node of that path gains 1 in inner_counts (1-based).
    void Run(std::int32_t first_source, std::int32_t source_count,
             std::span<std::int64_t> distance_sums, std::span<std::int64_t> reached_counts,
             std::vector<std::int64_t>& inner_counts);

  private:
    struct NodeBits {
        std::uint64_t seen = 0;        // sources whose search has reached the node
        std::uint64_t discovered = 0;  // sources that reach it at the level being built
    };

    void SearchForward(std::int32_t first_source, std::int32_t source_count);
    void CountBackward(std::int32_t first_source, std::int32_t source_count,
                       std::span<std::int64_t> distance_sums,
                       std::span<std::int64_t> reached_counts,
                       std::vector<std::int64_t>& inner_counts);

    // Slices of a count: the bits of the largest node count, and one more.
    static constexpr int kMaxSlices = 33;
    // How much more a link costs top down than bottom up. Tried 1 to 8 and always-bottom-up on
    // the benchmark networks: 3 to 8 are equally fast, 1 is a third slower.
    static constexpr std::int64_t kTopDownCost = 4;
    // How many nodes of a level are searched between two looks at the control: a level of a
    // large network takes a second, these nodes well under a millisecond.
    static constexpr std::int32_t kNodesBetweenChecks = 4096;

    const AdjacencyMatrix& matrix_;
    const RunControl* control_;
    std::vector<NodeBits> bits_;  // 1-based
    // 1-based: the sources that reach each node of one level, 0 off it - the last level while
    // the next is built bottom up, the level nearer the sources while counting.
    std::vector<std::uint64_t> level_above_;
    // The paths that end below each (node, source) and have still to be passed up the tree,
    // bit-sliced: slice k of node v is pending_[k * (N + 1) + v], bit b of it is bit k of the
    // count for source first + b. Slices pending_top_[v] and up of v are 0.
    std::vector<std::uint8_t> pending_top_;
    std::vector<std::uint64_t> pending_;
    // The parents found for one node: at most one per source.
    std::pair<std::int32_t, std::uint64_t> parents_[kSourcesPerBatch + 1];
    // The levels of the search, in order: level d is entries level_start_[d] ..
    // level_start_[d + 1] - 1, each a node and the sources that reach it at distance d.
    std::vector<std::int32_t> level_nodes_;
    std::vector<std::uint64_t> level_masks_;
    std::vector<std::size_t> level_start_;
};

}  // namespace lumova
