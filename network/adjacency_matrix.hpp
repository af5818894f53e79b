#pragma once
// The AdjacencyMatrix of the network: entry [a][b] is 1 when some record links a and b, in
// either order, and the diagonal [a][a] is 1 when some record links a with itself. It is held
// as sorted, duplicate-free neighbour lists (compressed rows, self-links left out) plus a
// self-link flag per node, so its memory grows with the links, not with the square of the
// nodes; every question asked of the dense matrix has the same answer here.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "ground/run_control.hpp"
#include "network/link_pairs.hpp"
#include "network/link_record.hpp"
#include "network/node_table.hpp"

namespace lumova {

class AdjacencyMatrix {
  public:
    AdjacencyMatrix() = default;

    std::int32_t NodeCount() const { return node_count_; }

    // Entry [a][b] of the matrix, for node numbers 1..NodeCount: 1 or 0.
    std::int32_t Entry(std::int32_t a, std::int32_t b) const;

    // The other nodes linked to `node`, ascending; the node itself never appears here.
    std::span<const std::int32_t> Neighbours(std::int32_t node) const {
        return {targets_.data() + row_start_[node], targets_.data() + row_start_[node + 1]};
    }

    bool HasSelfLink(std::int32_t node) const { return self_link_[node] != 0; }

    // The number of 1 entries in row `node`, the diagonal included: the node's degree.
    std::int32_t RowCount(std::int32_t node) const {
        return static_cast<std::int32_t>(row_start_[node + 1] - row_start_[node]) +
               self_link_[node];
    }

    // Sum of all neighbour-list lengths (twice the number of distinct links between two nodes).
    std::int64_t NeighbourEntryCount() const { return static_cast<std::int64_t>(targets_.size()); }

  private:
    // Built from a walk over the pairs, given twice: once to count each row, once to fill it.
    template <typename ForEachPair>
    static AdjacencyMatrix FromPairs(std::int32_t node_count, const ForEachPair& for_each_pair,
                                     RunControl* control);
    friend AdjacencyMatrix AdjacencyFromPairs(
        std::int32_t, const std::vector<std::pair<std::int32_t, std::int32_t>>&, RunControl*);
    friend AdjacencyMatrix BuildAdjacencyMatrix(const LinkPairs&, std::int32_t, RunControl*);

    std::int32_t node_count_ = 0;
    std::vector<std::int64_t> row_start_;  // N + 2 entries; row r is [row_start_[r], [r + 1])
    std::vector<std::int32_t> targets_;
    std::vector<std::int32_t> self_link_;  // 1-based, 0 or 1
};

// `control`, when given, counts the links and stops the building (RunStopped) once asked to.
AdjacencyMatrix BuildAdjacencyMatrix(const LinkTable& links, const NodeTable& nodes,
                                     RunControl* control = nullptr);

// The same matrix from the lines' node-number pairs (numbers 1..node_count).
AdjacencyMatrix BuildAdjacencyMatrix(const LinkPairs& pairs, std::int32_t node_count,
                                     RunControl* control = nullptr);

// Builds the matrix directly from node-number pairs (1-based numbers, 1..node_count); used by
// tests and benchmarks that make networks without a file.
AdjacencyMatrix AdjacencyFromPairs(std::int32_t node_count,
                                   const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs,
                                   RunControl* control = nullptr);

}  // namespace lumova
