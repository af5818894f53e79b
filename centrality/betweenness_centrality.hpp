#pragma once
// The betweenness block of section III, the last of the report: its heading lines, then every
// node ranked by the found paths it lies on (ends included) over the connected pairs, from the
// closeness stage's search. Reads those results and the node names; overwrites entries 1..N
// of `centrality_values` and leaves them ranked. The closeness stage has ended the run already
// when no pair is connected, so the divisor is positive here.

#include <cstdint>
#include <vector>

#include "ground/report.hpp"
#include "centrality/shortest_paths.hpp"
#include "network/node_table.hpp"

namespace lumova {

void ReportBetweennessCentrality(const ShortestPathResults& results,
                                 std::vector<long double>& centrality_values,
                                 std::vector<std::int32_t>& rank_order, const NodeTable& nodes,
                                 Report& report);

}  // namespace lumova
