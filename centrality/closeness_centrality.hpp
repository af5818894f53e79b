#pragma once
// The closeness block of section III: its heading lines, then the all-pairs search, then every
// node ranked by 1 / (the sum of its hop distances to the nodes it reaches). Reads the
// AdjacencyMatrix and the node names; overwrites entries 1..N of `centrality_values` and leaves
// them ranked, and returns the search results for the betweenness stage. A node linked to no
// other node has a distance sum of 0: its 1/0 ends the run right after the column heading.

#include <cstdint>
#include <vector>

#include "ground/report.hpp"
#include "centrality/shortest_paths.hpp"
#include "network/adjacency_matrix.hpp"
#include "network/node_table.hpp"

namespace lumova {

// `thread_count` is the search's (0: the CPUs this process may use).
ShortestPathResults ReportClosenessCentrality(const AdjacencyMatrix& matrix, unsigned thread_count,
                                              std::vector<long double>& centrality_values,
                                              std::vector<std::int32_t>& rank_order,
                                              const NodeTable& nodes, Report& report);

}  // namespace lumova
