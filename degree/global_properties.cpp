#include "degree/global_properties.hpp"

#include "ground/number_format.hpp"

namespace lumova {

std::vector<std::int32_t> ReportGlobalProperties(std::int32_t node_count, std::int64_t link_count,
                                                 const AdjacencyMatrix& matrix,
                                                 std::vector<long double>& centrality_values,
                                                 Report& report) {
    const std::size_t n = static_cast<std::size_t>(node_count);
    std::vector<std::int32_t> degrees(n + 1, 0);
    centrality_values.assign(n + 1, 0.0L);
    long double degree_sum = 0.0L;
    for (std::int32_t j = 1; j <= node_count; ++j) {
        degrees[j] = matrix.RowCount(j);
        degree_sum += degrees[j];
        centrality_values[j] = degrees[j];
    }
    const long double nodes = node_count;
    report.Append("Clustering coefficient of network: " + FormatReal(degree_sum / nodes));
    report.Append("Mean link density of network: " +
                  FormatReal(static_cast<long double>(link_count) / nodes));
    // 2L and N*N - N are integers; 64-bit keeps them exact beyond 46,340 nodes, where a
    // 32-bit product would wrap.
    const std::int64_t twice_links = 2 * link_count;
    const std::int64_t ordered_pairs =
        static_cast<std::int64_t>(node_count) * node_count - node_count;
    report.Append("Connectance of network: " + FormatReal(static_cast<long double>(twice_links) /
                                                          static_cast<long double>(ordered_pairs)));
    report.Append();
    return degrees;
}

}  // namespace lumova
