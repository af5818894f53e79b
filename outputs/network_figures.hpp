#pragma once
// The network-wide figures of the JSON summary as a flat list of typed values, for the graph
// data of the GraphML and GEXF files: every value of the summary outside its lists (the ten
// first of each ranking and the tail test's alternatives are not network-wide), keyed by its
// path in the summary ("global_properties.node_count", "network_type.binomial.chi_square").
// They are the values of the summary's own typed values (outputs/summary_values), so that the
// two cannot disagree: the same digits, and for a value the summary holds as null, no figure
// but its "<key>_null_reason" beside it. A whole number (an integer of the summary) is a long,
// every other number a double, also when its digits are whole. After them, one
// "absent_columns.<column>" a node table column that is not in the file, saying why.

#include <string>
#include <string_view>
#include <vector>

#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

enum class FigureType { kBoolean, kLong, kDouble, kString };

struct NetworkFigure {
    std::string key;
    FigureType type;
    std::string text;  // "true"/"false", the digits, or the UTF-8 string
};

// `program` and `version` as the summary gives them.
std::vector<NetworkFigure> CollectNetworkFigures(const AnalysisResults& results,
                                                 const RunOutcome& outcome,
                                                 std::string_view program,
                                                 std::string_view version);

}  // namespace lumova
