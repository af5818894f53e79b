#include "centrality/centrality_block.hpp"

#include <stdexcept>
#include <string>

#include "ground/number_format.hpp"
#include "centrality/rankings.hpp"

namespace lumova {
namespace {

constexpr std::string_view kColumnGap = "     ";

}  // namespace

void ReportCentralityBlock(std::string_view sentence_lead,
                           std::vector<long double>& centrality_values,
                           std::vector<std::int32_t>& rank_order, const NodeTable& nodes,
                           Report& report) {
    // The sentences read ranks 2 and N - 1; the run reaches a block only with three nodes or
    // more, so fewer than two is a caller's mistake, not a network to report on.
    if (centrality_values.size() < 3) {
        throw std::logic_error("a centrality block needs at least two nodes");
    }
    Rankings(centrality_values, rank_order);
    const std::int32_t n = static_cast<std::int32_t>(centrality_values.size() - 1);
    auto name = [&](std::int32_t rank) -> const std::string& {
        return nodes.Name(rank_order[rank]);
    };

    std::string line;
    for (std::int32_t r = 1; r <= n; ++r) {
        line.clear();
        line += FormatInteger(r);
        line += kColumnGap;
        line += name(r);
        line += kColumnGap;
        line += FormatReal(centrality_values[r]);
        report.Append(line);
    }
    report.Append();

    line.assign(sentence_lead);
    line += name(1);
    line += " and ";
    line += name(2);
    line += ", etc., are the most crucial nodes in the network.";
    report.Append(line);

    line.assign("And ");
    line += name(n);
    line += " and ";
    line += name(n - 1);
    line += ", etc., are the most trivial nodes in the network.";
    report.Append(line);
    report.Append();
}

}  // namespace lumova
