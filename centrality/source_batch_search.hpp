#pragma once
// The search of one batch of up to 64 consecutive sources at once: a breadth-first search over
// the neighbour lists that carries one bit per source in a machine word per node, so that a
// node is expanded once per level for every source of the batch that reaches it at that level.
// Reads the AdjacencyMatrix only; adds the batch's path counts and connected pairs to the
// tallies of the worker that runs it and stores each source's distance sum. Integer work only:
// nothing here raises a floating-point flag, so any thread may run it.

#include <cstdint>
#include <span>
#include <vector>

#include "network/adjacency_matrix.hpp"

namespace lumova {

inline constexpr std::int32_t kSourcesPerBatch = 64;

// What one worker adds up over the batches it searches.
struct SearchTallies {
    std::vector<std::int64_t> path_counts;  // 1-based, as PathCounts
    std::int64_t connected_pairs = 0;       // reached pairs (source, target) with target > source
};

// The working memory of one worker, sized once for the network and left clean by every batch,
// so that a batch costs what its searches touch, not the size of the network.
class SourceBatchSearch {
  public:
    explicit SourceBatchSearch(const AdjacencyMatrix& matrix);

    // Searches from the sources first_source .. first_source + source_count - 1 (1 to 64 of
    // them). For each source s and each node v it reaches, the found path of the pair is the
    // chain from the higher-numbered end to s that steps each time to the highest-numbered
    // neighbour one hop nearer to s; for every pair (s, t) with t > s, each node on that chain,
    // both ends included, gains 1 in `tallies.path_counts`. Stores the sum of the hop
    // distances from s to every node it reaches in distance_sums[s].
    void Run(std::int32_t first_source, std::int32_t source_count,
             std::span<std::int64_t> distance_sums, SearchTallies& tallies);

  private:
    struct NodeBits {
        std::uint64_t seen = 0;        // sources whose search has reached the node
        std::uint64_t discovered = 0;  // sources that reach it at the level being built
    };

    void SearchForward(std::int32_t first_source, std::int32_t source_count);
    void CountBackward(std::int32_t first_source, std::int32_t source_count,
                       std::span<std::int64_t> distance_sums, SearchTallies& tallies);

    const AdjacencyMatrix& matrix_;
    std::vector<NodeBits> bits_;              // 1-based
    std::vector<std::uint64_t> level_above_;  // 1-based: the masks of the level being passed to
    // Found paths ending below each (node, source) that still have to be passed up the tree:
    // entry node * 64 + bit.
    std::vector<std::int32_t> pending_;
    // The levels of the search, in order: level d is entries level_start_[d] ..
    // level_start_[d + 1] - 1, each a node and the sources that reach it at distance d.
    std::vector<std::int32_t> level_nodes_;
    std::vector<std::uint64_t> level_masks_;
    std::vector<std::size_t> level_start_;
};

}  // namespace lumova
