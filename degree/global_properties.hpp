#pragma once
// The degrees of all nodes and the rest of section I: the mean degree (under its historical
// label "Clustering coefficient of network: "), the mean link density L / N and the
// connectance 2L / (N^2 - N). Returns Degrees (1-based, entry 0 unused) and fills
// `centrality_values` (1-based, 80-bit) with the same degrees for the degree centrality.
// Ends the run at the connectance when N = 1 (0/0 or x/0).

#include <cstdint>
#include <vector>

#include "ground/report.hpp"
#include "network/adjacency_matrix.hpp"

namespace lumova {

std::vector<std::int32_t> ReportGlobalProperties(std::int32_t node_count, std::int64_t link_count,
                                                 const AdjacencyMatrix& matrix,
                                                 std::vector<long double>& centrality_values,
                                                 Report& report);

}  // namespace lumova
