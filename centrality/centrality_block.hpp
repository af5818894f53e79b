#pragma once
// The block every centrality ends with: the values ranked by Rankings, one row a node ("rank",
// five blanks, the node's name as stored, five blanks, the value in the general number format),
// an empty line, the sentence that names ranks 1 and 2 after `sentence_lead`, the sentence that
// names ranks N and N - 1, and an empty line. The heading lines are the calling stage's.
// Reads entries 1..N of `centrality_values` and leaves them ranked, with `rank_order` naming
// their nodes. Needs N >= 2; a fault pending from the values' computation ends the run at the
// first row.

#include <cstdint>
#include <string_view>
#include <vector>

#include "ground/report.hpp"
#include "network/node_table.hpp"

namespace lumova {

// Calls Rankings, then appends the N table rows, an empty line, the two sentences and an empty
// line.
void ReportCentralityBlock(std::string_view sentence_lead,
                           std::vector<long double>& centrality_values,
                           std::vector<std::int32_t>& rank_order, const NodeTable& nodes,
                           Report& report);

}  // namespace lumova
