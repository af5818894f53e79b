/*
 * Degree ranking in separate steps: heading lines go to the report, integer degrees are widened to
 * Real80 and ranked, and the finished ranking is printed through the shared block.
 */
#include "centrality/degree_centrality.hpp"

#include "ground/real80.hpp"

namespace lumova {

void AppendDegreeCentralityHeading(Report& report) {
    report.Append("III. Node centralities");
    report.Append();
    report.Append("Degree centrality");
    report.Append();
    report.Append("Rank     Node     Degree centrality");
}

// Entry 0 is copied too, so node v stays at index v in the ranked vector.
CentralityRanking ComputeDegreeCentrality(const std::vector<std::int32_t>& degrees,
                                          const RunControl* control) {
    // Whole numbers, exact in 80 bits, and the ranking's exchanges through a double keep them.
    return RankCentrality(std::vector<Real80>(degrees.begin(), degrees.end()), control);
}

void AppendDegreeCentrality(const CentralityRanking& ranking, const NodeTable& nodes,
                            Report& report, unsigned thread_count) {
    AppendCentralityBlock("In terms of degree centrality, ", ranking, nodes, report, thread_count);
}

}  // namespace lumova
