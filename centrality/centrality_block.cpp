#include "centrality/centrality_block.hpp"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

#include "centrality/rankings.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"
#include "ground/worker_threads.hpp"

namespace lumova {
namespace {

constexpr std::string_view kColumnGap = "     ";

// The row of rank r, added to `row`: the rank, the node's name and its value.
void AddRankRow(std::int32_t r, const std::string& name, Real80 value, std::string& row) {
    row += FormatInteger(r);
    row += kColumnGap;
    row += name;
    row += kColumnGap;
    row += FormatReal(value);
}

// The ranks one worker formats at a time: enough that handing them out costs nothing beside
// formatting them (most of a row's time is the value's conversion to decimal digits), few
// enough that a ranking of 10,000 nodes keeps every thread busy.
constexpr std::int32_t kRanksAPiece = 256;

std::int32_t PieceCount(std::int32_t n) { return (n + kRanksAPiece - 1) / kRanksAPiece; }

// The rows of a piece of consecutive ranks, laid end to end, and the length of each.
struct RowPiece {
    std::string joined;
    std::vector<std::uint32_t> lengths;
};

// The rows of ranks 1 .. n, in pieces of kRanksAPiece ranks. Each row depends on its rank, its
// node and its value alone, so that any number of workers gives the same rows.
std::vector<RowPiece> FormatRankedRows(const CentralityRanking& ranking, const NodeTable& nodes,
                                       std::int32_t n, unsigned thread_count) {
    const std::int32_t piece_count = PieceCount(n);
    std::vector<RowPiece> pieces(static_cast<std::size_t>(piece_count));
    std::atomic<std::int32_t> next{0};
    RunWorkers(CentralityBlockWorkers(n, thread_count), [&](unsigned) {
        for (std::int32_t p = next++; p < piece_count; p = next++) {
            const std::int32_t first = 1 + p * kRanksAPiece;
            const std::int32_t last = std::min(n, first + kRanksAPiece - 1);
            RowPiece& piece = pieces[static_cast<std::size_t>(p)];
            piece.lengths.reserve(static_cast<std::size_t>(last) + 1 -
                                  static_cast<std::size_t>(first));
            for (std::int32_t r = first; r <= last; ++r) {
                const auto rank = static_cast<std::size_t>(r);
                const std::size_t before = piece.joined.size();
                AddRankRow(r, nodes.Name(ranking.RankOrder[rank]), ranking.RankedValues[rank],
                           piece.joined);
                piece.lengths.push_back(static_cast<std::uint32_t>(piece.joined.size() - before));
            }
        }
    });
    return pieces;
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
        AddRankRow(1, name(1), ranking.RankedValues[1], line);
        report.Append(line, fault);
    }
    for (const RowPiece& piece : FormatRankedRows(ranking, nodes, n, thread_count)) {
        report.AppendJoined(piece.joined, piece.lengths, fault);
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

unsigned CentralityBlockWorkers(std::int32_t node_count, unsigned thread_count) {
    return std::clamp<unsigned>(thread_count, 1,
                                static_cast<unsigned>(std::max(PieceCount(node_count), 1)));
}

void ReserveCentralityBlocks(const NodeTable& nodes, int block_count, Report& report) {
    // A block's lines beside its rows: the headings, the sentences and the empty lines.
    constexpr std::size_t kOtherLines = 8;
    // A row's value is 14 bytes long on average, 23 at most; room for a little more than the
    // average does for most networks and costs nothing where it goes unused.
    constexpr std::size_t kValueBytes = 16;
    const std::int32_t n = nodes.NodeCount();
    std::size_t name_bytes = 0;
    for (std::int32_t node = 1; node <= n; ++node) name_bytes += nodes.Name(node).size();
    const auto rows = static_cast<std::size_t>(n);
    const std::size_t other_bytes = FormatInteger(n).size() + 2 * kColumnGap.size() + kValueBytes;
    const auto blocks = static_cast<std::size_t>(block_count);
    report.Reserve(blocks * (rows + kOtherLines), blocks * (name_bytes + rows * other_bytes + 256));
}

}  // namespace lumova
