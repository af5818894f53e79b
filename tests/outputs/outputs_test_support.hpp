#pragma once
// Hand-built results for the views' tests, and readers of what the views write.

#include <string>
#include <string_view>
#include <vector>

#include "ground/real80.hpp"
#include "pipeline/analysis_results.hpp"

namespace lumova::testing {

// Results whose node table holds `names` in this order (distinct under SameNodeName), and
// nothing else: no stage reached.
AnalysisResults ResultsWithNodes(const std::vector<std::string>& names);

// A finished ranking: `node_values` in node order (1-based, entry 0 unused) and the node of
// each rank (1-based); the rows show the node values in that order.
CentralityRanking HandRanking(const std::vector<Real80>& node_values,
                              const std::vector<std::int32_t>& rank_order);

// Every stage reached, on the path a - b - c, with values chosen for their digits rather than
// computed: the views only read them.
AnalysisResults CompleteResults();

// A judged tail test with values chosen for their digits: xmin 5, α 2.5 (standard error
// 0.125), 300 of 1,000 degrees in the tail, D 0.03125, p 0.42 of 1,000 replicates under seed 7,
// and the four alternatives (the cut-off's λ 0, on the boundary).
TailTest HandTailTest();

// The records of an RFC 4180 text whose every record ends with CR LF; fails the calling test
// (and returns what it read so far) on anything else.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text);

}  // namespace lumova::testing
