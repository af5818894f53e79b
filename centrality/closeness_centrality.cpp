#include "centrality/closeness_centrality.hpp"

#include "ground/real80.hpp"

namespace lumova {

void AppendClosenessHeading(Report& report) {
    report.Append("Closeness centrality");
    report.Append();
    report.Append("Rank     Node     Closeness centrality");
}

CentralityRanking ComputeClosenessCentrality(const ShortestPathResults& results,
                                             const RunControl* control) {
    // The closeness is 1 over the sum of the node's row of distances, added as doubles in an
    // extended accumulator. Every term is a whole number of hops and every partial sum a whole
    // number below 2^64, which the 64-bit significand holds exactly: that sum is the integer
    // distance sum, converted once. A node linked only to itself divides by zero.
    const std::size_t n = results.DistanceSums.size() - 1;
    std::vector<Real80> values(n + 1, 0.0L);
    for (std::size_t j = 1; j <= n; ++j) {
        values[j] = 1.0L / static_cast<Real80>(results.DistanceSums[j]);
    }
    return RankCentrality(std::move(values), control);
}

void AppendClosenessCentrality(const CentralityRanking& ranking, const NodeTable& nodes,
                               Report& report, unsigned thread_count) {
    AppendCentralityBlock("In terms of closeness centrality, ", ranking, nodes, report,
                          thread_count);
}

}  // namespace lumova
