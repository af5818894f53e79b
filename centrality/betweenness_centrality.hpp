#pragma once
// The betweenness block of section III, the last of the report: every node ranked by the found
// paths it lies on (ends included) over the connected pairs, from the closeness stage's
// search. The closeness stage has ended the run already when no pair is connected, so the
// divisor is positive here.

#include "centrality/centrality_block.hpp"
#include "ground/report.hpp"
#include "network/node_table.hpp"
#include "search/shortest_paths.hpp"

namespace lumova {

// "Betweenness centrality", "", "Rank     Node     Betweenness centrality".
void AppendBetweennessHeading(Report& report);

// `control`, when given, stops the ranking (RunStopped) once asked to.
CentralityRanking ComputeBetweennessCentrality(const ShortestPathResults& results,
                                               const RunControl* control = nullptr);

void AppendBetweennessCentrality(const CentralityRanking& ranking, const NodeTable& nodes,
                                 Report& report, unsigned thread_count = 1);

}  // namespace lumova
