#pragma once
// The GraphML file of a run: the network with every value the run computed, for Gephi,
// Cytoscape, NetworkX or igraph. One <node> a node of the node table, in its order, with id n1,
// n2, ...: its name (outputs/xml_name_text.hpp; "name_bytes", the bytes in hex, beside a name
// XML cannot carry as it is) and every column of the node table (outputs/node_columns.hpp) as
// typed data, int or double. One undirected <edge> a line of the file, in file order, e1, e2, ...
// (a repeated link a parallel edge, a self-link a loop), its third field as its "label" (none
// when empty). The graph's data: the JSON summary's network-wide figures and the reasons for
// the absent columns (outputs/network_figures.hpp). The links need AnalysisOptions::keep_links.
// Cost: the file's bytes, a few hundred per node and per edge.

#include <string>
#include <string_view>

#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

std::string GraphmlFile(const AnalysisResults& results, const RunOutcome& outcome,
                        std::string_view program, std::string_view version);

}  // namespace lumova
