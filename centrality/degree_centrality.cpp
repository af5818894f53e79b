#include "centrality/degree_centrality.hpp"

#include "centrality/centrality_block.hpp"

namespace lumova {

void ReportDegreeCentrality(std::vector<long double>& centrality_values,
                            std::vector<std::int32_t>& rank_order, const NodeTable& nodes,
                            Report& report) {
    report.Append("III. Node centralities");
    report.Append();
    report.Append("Degree centrality");
    report.Append();
    report.Append("Rank     Node     Degree centrality");
    ReportCentralityBlock("In terms of degree centrality, ", centrality_values, rank_order, nodes,
                          report);
}

}  // namespace lumova
