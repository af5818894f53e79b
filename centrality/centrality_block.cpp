#include "centrality/centrality_block.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "centrality/rankings.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

constexpr std::string_view kColumnGap = "     ";

}  // namespace

CentralityRanking RankCentrality(std::vector<Real80> node_values, const RunControl* control) {
    CentralityRanking ranking;
    ranking.ValuesFault = PendingArithmeticFault();
    ranking.NodeValues = std::move(node_values);
    if (ranking.ValuesFault != ArithmeticFault::kNone) return ranking;
    ranking.RankedValues = ranking.NodeValues;
    Rankings(ranking.RankedValues, ranking.RankOrder, control);
    ranking.RankingFault = PendingArithmeticFault();
    return ranking;
}

void AppendCentralityBlock(std::string_view sentence_lead, const CentralityRanking& ranking,
                           const NodeTable& nodes, Report& report) {
    const PendingFaultsSetAside set_aside;
    // A fault met by the values themselves ends the run between the heading and the rows.
    if (ranking.ValuesFault != ArithmeticFault::kNone)
        throw ArithmeticFailure(ranking.ValuesFault, {});
    // The sentences read ranks 2 and N - 1; the run reaches a block only with three nodes or
    // more, so fewer than two is a caller's mistake, not a network to report on.
    if (ranking.RankedValues.size() < 3) {
        throw std::logic_error("a centrality block needs at least two nodes");
    }
    const std::int32_t n = static_cast<std::int32_t>(ranking.RankedValues.size() - 1);
    const ArithmeticFault fault = ranking.RankingFault;
    auto name = [&](std::int32_t rank) -> const std::string& {
        return nodes.Name(ranking.RankOrder[rank]);
    };

    std::string line;
    for (std::int32_t r = 1; r <= n; ++r) {
        line.clear();
        line += FormatInteger(r);
        line += kColumnGap;
        line += name(r);
        line += kColumnGap;
        line += FormatReal(ranking.RankedValues[r]);
        report.Append(line, fault);
    }
    report.Append({}, fault);

    line.assign(sentence_lead);
    line += name(1);
    line += " and ";
    line += name(2);
    line += ", etc., are the most crucial nodes in the network.";
    report.Append(line, fault);

    line.assign("And ");
    line += name(n);
    line += " and ";
    line += name(n - 1);
    line += ", etc., are the most trivial nodes in the network.";
    report.Append(line, fault);
    report.Append({}, fault);
}

}  // namespace lumova
