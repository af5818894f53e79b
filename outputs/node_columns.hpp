#pragma once
// The node table's columns as typed values, for the outputs that write them beside the network
// (GraphML, GEXF): the same columns in the same order, each cell the same text as the node
// table's (an integer, or the value's shortest round-trip digits with '.'), empty where the
// table's cell is. A column whose stage did not finish is not among them: it is among the
// absent ones, with the reason. The name column is the writers' own (outputs/xml_name_text).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

enum class ColumnType { kInteger, kDouble };

struct NodeColumn {
    std::string_view name;  // the node table's header
    ColumnType type;
    // Adds the text of node `node`'s cell (1..NodeCount) to `out`; false, adding nothing, when
    // the cell is empty.
    std::function<bool(std::int32_t node, std::string& out)> cell;
};

struct AbsentColumn {
    std::string_view name;
    std::string reason;
};

struct NodeColumns {
    std::vector<NodeColumn> present;  // in the node table's order
    std::vector<AbsentColumn> absent;
};

// The cells read `results`, which must outlive the columns.
NodeColumns CollectNodeColumns(const AnalysisResults& results, const RunOutcome& outcome);

}  // namespace lumova
