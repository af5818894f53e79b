#pragma once
// The closeness block of section III: every node ranked by 1 / (the sum of its hop distances
// to the nodes it reaches), from the all-pairs search. A node linked to no other node has a
// distance sum of 0: its 1/0 ends the run right after the column heading.

#include "centrality/centrality_block.hpp"
#include "ground/report.hpp"
#include "network/node_table.hpp"
#include "search/shortest_paths.hpp"

namespace lumova {

// "Closeness centrality", "", "Rank     Node     Closeness centrality"; the search comes after.
void AppendClosenessHeading(Report& report);

// Runs on the thread that appends the block, so that the division's flags are the ones the
// report checks.
// `control`, when given, stops the ranking (RunStopped) once asked to.
CentralityRanking ComputeClosenessCentrality(const ShortestPathResults& results,
                                             const RunControl* control = nullptr);

void AppendClosenessCentrality(const CentralityRanking& ranking, const NodeTable& nodes,
                               Report& report, unsigned thread_count = 1);

}  // namespace lumova
