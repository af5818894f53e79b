#pragma once
// The opening of section III and its first block: every node ranked by its degree, the whole
// number that the global properties left in `centrality_values` (not normalised). Reads those
// values and the node names; leaves the values ranked and `rank_order` naming their nodes for
// the next centrality to overwrite. Ends the run only as any append does, on a fault already
// pending.

#include <cstdint>
#include <vector>

#include "ground/report.hpp"
#include "network/node_table.hpp"

namespace lumova {

// Appends "III. Node centralities", "", "Degree centrality", "", "Rank     Node     Degree
// centrality", then ReportCentralityBlock with "In terms of degree centrality, ".
void ReportDegreeCentrality(std::vector<long double>& centrality_values,
                            std::vector<std::int32_t>& rank_order, const NodeTable& nodes,
                            Report& report);

}  // namespace lumova
