#pragma once
// The opening of section III and its first block: every node ranked by its degree, the whole
// number the global properties counted (not normalised). Reads the degrees and the node
// names. Ends the run only as any line does, on a fault already pending.

#include <cstdint>
#include <vector>

#include "centrality/centrality_block.hpp"
#include "ground/report.hpp"
#include "network/node_table.hpp"

namespace lumova {

// "III. Node centralities", "", "Degree centrality", "", "Rank     Node     Degree centrality".
void AppendDegreeCentralityHeading(Report& report);

// `degrees` is 1-based, in node order.
// `control`, when given, stops the ranking (RunStopped) once asked to.
CentralityRanking ComputeDegreeCentrality(const std::vector<std::int32_t>& degrees,
                                          const RunControl* control = nullptr);

void AppendDegreeCentrality(const CentralityRanking& ranking, const NodeTable& nodes,
                            Report& report, unsigned thread_count = 1);

}  // namespace lumova
