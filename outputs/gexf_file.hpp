#pragma once
// The GEXF file of a run (GEXF 1.2, the draft namespace http://www.gexf.net/1.2draft, which
// Gephi and NetworkX read): the same nodes, values and edges as the GraphML file
// (outputs/graphml_file.hpp), the node's name also as its label, the values as attvalues of
// typed attributes (integer or double). GEXF has no typed data for the graph itself: the
// network-wide figures are the lines "key = value" of the <meta> description.

#include <string>
#include <string_view>

#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

std::string GexfFile(const AnalysisResults& results, const RunOutcome& outcome,
                     std::string_view program, std::string_view version);

}  // namespace lumova
