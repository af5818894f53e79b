#pragma once
// The network as the all-pairs search reads it: the nodes numbered afresh so that nodes
// searched together lie together in memory (a breadth-first order), each neighbour list in
// descending order of the nodes' own numbers, so that the search's parent rule - the
// highest-numbered neighbour one hop nearer - still follows the numbers of the network.
// Built once per search from the AdjacencyMatrix, read by every worker.

#include <cstdint>
#include <span>
#include <vector>

#include "network/adjacency_matrix.hpp"

namespace lumova {

enum class SearchOrder {
    kOwnNumbers,    // position p holds node p
    kBreadthFirst,  // the pieces in turn, each from its highest-degree node, breadth first
};

struct SearchGraph {
    std::int32_t node_count = 0;
    // Positions are 1-based like node numbers; entry 0 of both maps is 0.
    std::vector<std::int32_t> node_at;      // position -> node number
    std::vector<std::int32_t> position_of;  // node number -> position
    // The neighbours of position p (as positions) are targets[row_start[p] .. row_start[p + 1]),
    // by descending node number; self-links left out.
    std::vector<std::int64_t> row_start;
    std::vector<std::int32_t> targets;

    std::span<const std::int32_t> Neighbours(std::int32_t position) const {
        return {targets.data() + row_start[position], targets.data() + row_start[position + 1]};
    }
    std::int64_t NeighbourEntryCount() const { return static_cast<std::int64_t>(targets.size()); }
};

SearchGraph BuildSearchGraph(const AdjacencyMatrix& matrix, SearchOrder order);

}  // namespace lumova
