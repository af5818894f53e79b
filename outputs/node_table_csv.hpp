#pragma once
// The node table: one CSV row a node (RFC 4180, CR LF after every record), in node order 1..N,
// under the header row node,degree,closeness,betweenness,degree_rank,closeness_rank,
// betweenness_rank. A name is its stored bytes, unchanged, quoted only when it holds a comma,
// a double quote, CR or LF. Reals are ShortestRoundTrip of the value rounded to binary64; a
// rank is the node's 1-based row in that centrality's block. A column whose stage did not
// finish is empty in every row: degree needs the global properties, a centrality and its rank
// need a ranking without a fault. When the standard measures were asked for, their columns
// follow: component,component_size,eccentricity,harmonic_closeness,closeness_wf,
// betweenness_all_paths,betweenness_all_paths_normalized,clustering (binary64 values, the
// normalised betweenness empty for two nodes or fewer; every cell empty when they could not be
// computed). Cost: O(N + the names' bytes), one growing string.

#include <string>

#include "pipeline/analysis_results.hpp"

namespace lumova {

std::string NodeTableCsv(const AnalysisResults& results);

}  // namespace lumova
