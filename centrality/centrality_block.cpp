#include "centrality/centrality_block.hpp"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

#include "centrality/rankings.hpp"
#include "centrality/worker_threads.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

constexpr std::string_view kColumnGap = "     ";

// The row of rank r: the rank, the node's name and its value.
void RankRow(std::int32_t r, const std::string& name, Real80 value, std::string& row) {
    row.clear();
    row += FormatInteger(r);
    row += kColumnGap;
    row += name;
    row += kColumnGap;
    row += FormatReal(value);
}

// The ranks one worker formats at a time: enough that handing them out costs nothing beside
// formatting them (about a microsecond a row, most of it the value's conversion to decimal
// digits), few enough that a ranking of 10,000 nodes keeps every thread busy.
constexpr std::int32_t kRanksAPiece = 256;

// The rows of ranks 1 .. n, row[r] for rank r. Each row depends on its rank, its node and its
// value alone, so that any number of workers gives the same rows.
std::vector<std::string> FormatRankedRows(const CentralityRanking& ranking, const NodeTable& nodes,
                                          std::int32_t n, unsigned thread_count) {
    std::vector<std::string> rows(static_cast<std::size_t>(n) + 1);
    const std::int32_t pieces = (n + kRanksAPiece - 1) / kRanksAPiece;
    std::atomic<std::int32_t> next{0};
    RunWorkers(std::clamp<unsigned>(thread_count, 1, static_cast<unsigned>(pieces)), [&](unsigned) {
        for (std::int32_t piece = next++; piece < pieces; piece = next++) {
            const std::int32_t first = 1 + piece * kRanksAPiece;
            const std::int32_t last = std::min(n, first + kRanksAPiece - 1);
            for (std::int32_t r = first; r <= last; ++r) {
                const auto rank = static_cast<std::size_t>(r);
                RankRow(r, nodes.Name(ranking.RankOrder[rank]), ranking.RankedValues[rank],
                        rows[rank]);
            }
        }
    });
    return rows;
}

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
                           const NodeTable& nodes, Report& report, unsigned thread_count) {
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

    // A fault of the ranking ends the run at the first row: the other rows go unformatted.
    std::string line;
    if (fault != ArithmeticFault::kNone) {
        RankRow(1, name(1), ranking.RankedValues[1], line);
        report.Append(line, fault);
    }
    std::vector<std::string> rows = FormatRankedRows(ranking, nodes, n, thread_count);
    for (std::int32_t r = 1; r <= n; ++r) {
        report.AppendOwned(std::move(rows[static_cast<std::size_t>(r)]), fault);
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
