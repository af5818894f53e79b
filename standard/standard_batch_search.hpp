#pragma once
// The search of one batch of up to 64 consecutive sources, for the standard measures. First a
// breadth-first search that carries one bit per source in a machine word per node and finds,
// level by level, which sources reach each node at which distance. Then, four sources at a
// time side by side in the lanes of one vector, the shortest-path counts sigma from the
// sources outwards and Brandes' dependencies delta from the deepest level back. Reads the
// AdjacencyMatrix only. Path counts are binary64, not integers: on a grid of 100 x 100 nodes
// they pass 2^190, and past 2^1024 (a grid of some 520 x 520 nodes) they overflow, after which
// the dependencies of those sources are not numbers. The dependencies are ratios of counts.

#include <cstdint>
#include <span>
#include <vector>

#include "ground/run_control.hpp"
#include "network/adjacency_matrix.hpp"
#include "search/source_batch_search.hpp"
#include "standard/lane_blocks.hpp"

namespace lumova {

// What a batch finds for each of its sources s, stored at entry s of each span (1-based, sized
// for every node); the other entries are left as they are.
struct SourceFigures {
    std::span<std::int64_t> distance_sums;   // the sum of d(s, v) over the nodes s reaches
    std::span<std::int32_t> reached_counts;  // the nodes s reaches, s included
    std::span<std::int32_t> eccentricities;  // the largest d(s, v); 0 for a node alone
    std::span<double> harmonic_sums;         // the sum of 1 / d(s, v) over them, v != s
};

// The working memory of one worker, sized once for the network (some 350 bytes a node) and
// left ready by every batch for the next.
class StandardBatchSearch {
  public:
    // `control`, when given, is asked at every level whether to stop (RunStopped).
    explicit StandardBatchSearch(const AdjacencyMatrix& matrix,
                                 const RunControl* control = nullptr);

    // Searches from the sources first_source .. first_source + source_count - 1 (1 to 64 of
    // them), stores their figures, and adds to dependencies[v] (1-based) the sum over the
    // batch's sources s != v of delta_s(v) = sum over targets t of sigma_st(v) / sigma_st.
    // The order of every sum is fixed by the network and the batch alone.
    void Run(std::int32_t first_source, std::int32_t source_count, const SourceFigures& figures,
             std::span<double> dependencies);

  private:
    static constexpr int kLanesPerBlock = 4;
    // How much more a link costs top down than bottom up while the levels are found, as in
    // SourceBatchSearch.
    static constexpr std::int64_t kTopDownCost = 4;
    static constexpr std::int64_t kScatterCost = 3;

    void FindLevels(std::int32_t first_source, std::int32_t source_count);
    void CountLevels(std::int32_t first_source, std::int32_t source_count,
                     const SourceFigures& figures) const;
    void SelectBlock(int block);
    // Each built for the baseline x86-64 set and for AVX2 (a block in one instruction), the one
    // the processor runs chosen when the batch runs; the lanes are rounded alike in both.
    void CountShortestPaths();
    void AccumulateDependencies(std::span<double> dependencies);
    void CountShortestPathsPlain();
    void CountShortestPathsAvx2();
    void AccumulateDependenciesPlain(std::span<double> dependencies);
    void AccumulateDependenciesAvx2(std::span<double> dependencies);
    // The bodies, inlined into the two builds above.
    __attribute__((always_inline)) inline void CountShortestPathsBody();
    __attribute__((always_inline)) inline void AccumulateDependenciesBody(
        std::span<double> dependencies);
    void Publish(std::size_t level);
    void Withdraw(std::size_t level);

    const AdjacencyMatrix& matrix_;
    const RunControl* control_;
    std::vector<std::uint64_t> seen_;         // 1-based: the sources that reach the node
    std::vector<std::uint64_t> discovered_;   // the sources reaching it at the level being built
    std::vector<std::uint64_t> level_above_;  // 1-based: the sources of the last level, bottom up
    // The levels of the batch, in order: level d is entries level_start_[d] ..
    // level_start_[d + 1] - 1, each a node and the sources that reach it at distance d; the
    // last level is empty.
    std::vector<std::int32_t> level_nodes_;
    std::vector<std::uint64_t> level_masks_;
    std::vector<std::int32_t> level_degrees_;  // the neighbours of each entry's node
    std::vector<std::size_t> level_start_;
    // The same levels for the four sources of one block: a node and its four bits of them.
    std::vector<std::int32_t> block_nodes_;
    std::vector<std::uint8_t> block_bits_;
    std::vector<std::size_t> block_start_;
    std::vector<std::int64_t> block_links_;  // per level: the links of its entries
    // The values of block entry e, in block e + 1: sigma on the entry's lanes, then, from the
    // deepest level back, (1 + delta) / sigma; 0 off its lanes. Block 0 is always 0.
    LaneBlocks values_;
    LaneBlocks sums_;  // the sums the entries of one level receive, scattered to them
    // 1-based: the block of the node's entry on the published level, 0 when it has none.
    std::vector<std::int32_t> published_;
};

}  // namespace lumova
