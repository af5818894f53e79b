#include "centrality/closeness_centrality.hpp"

#include "ground/arithmetic_environment.hpp"
#include "centrality/centrality_block.hpp"

namespace lumova {

ShortestPathResults ReportClosenessCentrality(const AdjacencyMatrix& matrix, unsigned thread_count,
                                              std::vector<long double>& centrality_values,
                                              std::vector<std::int32_t>& rank_order,
                                              const NodeTable& nodes, Report& report) {
    report.Append("Closeness centrality");
    report.Append();
    report.Append("Rank     Node     Closeness centrality");

    ShortestPathResults results = Dijkstra(matrix, thread_count);

    // The closeness is 1 over the sum of the node's row of distances, added as doubles in an
    // extended accumulator. Every term is a whole number of hops and every partial sum a whole
    // number below 2^64, which the 64-bit significand holds exactly: that sum is the integer
    // distance sum, converted once. The division runs here, on the thread that appends, so
    // that its flags are the ones the report checks.
    const std::int32_t n = matrix.NodeCount();
    centrality_values.resize(static_cast<std::size_t>(n) + 1);
    for (std::int32_t j = 1; j <= n; ++j) {
        centrality_values[j] = 1.0L / static_cast<long double>(results.DistanceSums[j]);
    }
    // A node linked only to itself divides by zero: the run ends before the first row.
    ThrowIfArithmeticFault();

    ReportCentralityBlock("In terms of closeness centrality, ", centrality_values, rank_order,
                          nodes, report);
    return results;
}

}  // namespace lumova
