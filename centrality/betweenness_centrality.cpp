/*
 * Divides the search's path counts by its connected pairs, has the shared centrality code rank the
 * quotients, and prints that ranking beneath a separately appended heading.
 */
#include "centrality/betweenness_centrality.hpp"

#include "ground/real80.hpp"

namespace lumova {

void AppendBetweennessHeading(Report& report) {
    report.Append("Betweenness centrality");
    report.Append();
    report.Append("Rank     Node     Betweenness centrality");
}

CentralityRanking ComputeBetweennessCentrality(const ShortestPathResults& results,
                                               const RunControl* control) {
    // Slot 0 is unused, so a vector of 4 means nodes 1 to 3.
    const std::size_t n = results.PathCounts.size() - 1;
    std::vector<Real80> values(n + 1, 0.0L);
    for (std::size_t j = 1; j <= n; ++j) {
        // The cast keeps the fraction: 3 paths over 6 pairs give 0.5.
        values[j] = static_cast<Real80>(results.PathCounts[j]) / results.ConnectedPairCount;
    }
    // RankCentrality first collects any fault the divisions left pending, so it must directly
    // follow them.
    return RankCentrality(std::move(values), control);
}

void AppendBetweennessCentrality(const CentralityRanking& ranking, const NodeTable& nodes,
                                 Report& report, unsigned thread_count) {
    // The sentence keeps the report's established spelling "betweeness".
    AppendCentralityBlock("In terms of betweeness centrality, ", ranking, nodes, report,
                          thread_count);
}

}  // namespace lumova
