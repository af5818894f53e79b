#include "centrality/betweenness_centrality.hpp"

#include "ground/arithmetic_environment.hpp"
#include "centrality/centrality_block.hpp"

namespace lumova {

void ReportBetweennessCentrality(const ShortestPathResults& results,
                                 std::vector<long double>& centrality_values,
                                 std::vector<std::int32_t>& rank_order, const NodeTable& nodes,
                                 Report& report) {
    report.Append("Betweenness centrality");
    report.Append();
    report.Append("Rank     Node     Betweenness centrality");

    const std::size_t n = results.PathCounts.size() - 1;
    centrality_values.resize(n + 1);
    for (std::size_t j = 1; j <= n; ++j) {
        centrality_values[j] =
            static_cast<long double>(results.PathCounts[j]) / results.ConnectedPairCount;
    }
    ThrowIfArithmeticFault();

    // The sentence keeps the report's established spelling "betweeness".
    ReportCentralityBlock("In terms of betweeness centrality, ", centrality_values, rank_order,
                          nodes, report);
}

}  // namespace lumova
