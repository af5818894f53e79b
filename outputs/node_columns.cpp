/*
 * Turns the results of a run into a list of columns whose cells are closures: nothing is formatted
 * until a writer calls a cell with a node number. Columns are added in a fixed order: degree,
 * centrality values, centrality ranks, then the standard measures if they were requested. Each is
 * tested first and goes to the present list or, with a reason, to the absent one. A centrality's
 * value and rank columns share one inverted rank order, which the closures keep alive between
 * them, while the figures themselves stay in the results.
 */
#include "outputs/node_columns.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "outputs/number_text.hpp"

namespace lumova {
namespace {

constexpr const char* kRunEndedBefore = "the run ended before this column";
constexpr const char* kNetworkNotBuilt = "the network was not built";

// Slot 0 is unused, so N nodes need N + 1 entries. The cells index these vectors without further
// checks, so a ranking of another length must be refused here, as must one with a fault.
bool Finished(const std::optional<CentralityRanking>& ranking, std::int32_t node_count) {
    const std::size_t entries = static_cast<std::size_t>(node_count) + 1;
    return ranking && ranking->ValuesFault == ArithmeticFault::kNone &&
           ranking->RankingFault == ArithmeticFault::kNone &&
           ranking->RankedValues.size() == entries && ranking->RankOrder.size() == entries;
}

// The longest 64-bit integer, "-9223372036854775808", has 20 characters, so the conversion cannot
// run out of room and its error code need not be read.
void AppendInteger(std::int64_t value, std::string& out) {
    std::array<char, 24> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), result.ptr);
}

// A centrality as the node table shows it: the value of the node's row in the block (some
// passed through a binary64 in the ranking's exchanges) and the row's rank.
struct RankedColumn {
    // Not owned: it points into the results.
    const CentralityRanking* ranking;
    std::vector<std::int32_t> rank_of;  // 0: a node the order does not hold

    // Inverts the rank order. With three nodes and RankOrder[1..3] = 3, 1, 2, rank_of[3] = 1,
    // rank_of[1] = 2 and rank_of[2] = 3. A node number outside 1..N is passed over, since it would
    // write outside the vector; of a repeated node the last rank stays.
    RankedColumn(const CentralityRanking& finished, std::int32_t node_count)
        : ranking(&finished), rank_of(static_cast<std::size_t>(node_count) + 1, 0) {
        for (std::size_t rank = 1; rank < finished.RankOrder.size(); ++rank) {
            const std::int32_t node = finished.RankOrder[rank];
            if (node >= 1 && node <= node_count) rank_of[node] = static_cast<std::int32_t>(rank);
        }
    }
};

}  // namespace

NodeColumns CollectNodeColumns(const AnalysisResults& results, const RunOutcome& outcome) {
    NodeColumns columns;
    const std::int32_t node_count = results.nodes.NodeCount();
    const std::size_t entries = static_cast<std::size_t>(node_count) + 1;
    // With a failure text "X" this reads "the run ended before this column (X)"; without one, the
    // brackets are left out.
    const std::string ended = outcome.failure.empty()
                                  ? kRunEndedBefore
                                  : std::string(kRunEndedBefore) + " (" + outcome.failure + ")";

    if (results.global_properties && results.global_properties->Degrees.size() == entries) {
        const std::vector<std::int32_t>* degrees = &results.global_properties->Degrees;
        columns.present.push_back(
            {"degree", ColumnType::kInteger, [degrees](std::int32_t node, std::string& out) {
                 AppendInteger((*degrees)[node], out);
                 return true;
             }});
    } else {
        columns.absent.push_back({"degree", ended});
    }

    // The value columns come before the rank columns, as in the node table.
    const auto ranked = [&](const std::optional<CentralityRanking>& ranking) {
        // Null stands for a ranking that did not finish. The result is shared because a
        // std::function must be copyable and two columns can use the same inversion; copying a
        // cell then copies a pointer, not the vector.
        return Finished(ranking, node_count)
                   ? std::make_shared<const RankedColumn>(*ranking, node_count)
                   : nullptr;
    };
    // This one feeds a rank column only; the degree column above shows the integer degrees instead
    // of a centrality value.
    const std::shared_ptr<const RankedColumn> degree_rank = ranked(results.degree_centrality);
    const std::shared_ptr<const RankedColumn> closeness = ranked(results.closeness);
    const std::shared_ptr<const RankedColumn> betweenness = ranked(results.betweenness);
    for (const auto& [name, ranked_column] :
         {std::pair{std::string_view("closeness"), closeness},
          std::pair{std::string_view("betweenness"), betweenness}}) {
        // A lambda cannot capture a structured binding before C++20, so the pointer gets a name of
        // its own. Captured by value, it outlasts this function.
        const std::shared_ptr<const RankedColumn> column = ranked_column;
        if (!column) {
            columns.absent.push_back({name, ended});
            continue;
        }
        columns.present.push_back(
            {name, ColumnType::kDouble, [column](std::int32_t node, std::string& out) {
                 // RankedValues is indexed by rank, not by node: a node at rank 2 shows
                 // RankedValues[2]. Rank 0 must be tested first, as entry 0 belongs to no node.
                 const std::int32_t rank = column->rank_of[node];
                 return rank != 0 && AppendValueText(column->ranking->RankedValues[rank], out);
             }});
    }
    for (const auto& [name, ranked_column] :
         {std::pair{std::string_view("degree_rank"), degree_rank},
          std::pair{std::string_view("closeness_rank"), closeness},
          std::pair{std::string_view("betweenness_rank"), betweenness}}) {
        const std::shared_ptr<const RankedColumn> column = ranked_column;
        if (!column) {
            columns.absent.push_back({name, ended});
            continue;
        }
        columns.present.push_back(
            {name, ColumnType::kInteger, [column](std::int32_t node, std::string& out) {
                 const std::int32_t rank = column->rank_of[node];
                 if (rank == 0) return false;
                 AppendInteger(rank, out);
                 return true;
             }});
    }

    // Columns nobody asked for are in neither list, so no reason is given for them.
    if (!results.standard_measures_requested) return columns;
    const StandardMeasures* measures =
        results.standard_measures && results.standard_measures->component.size() == entries
            ? &*results.standard_measures
            : nullptr;
    using IntegerMember = std::vector<std::int32_t> StandardMeasures::*;
    using RealMember = std::vector<double> StandardMeasures::*;
    // Both tables serve the absent and the present loops alike, so a column keeps its name and
    // place in either case. Their order is the output order, integers before reals.
    static constexpr std::array<std::pair<std::string_view, IntegerMember>, 3> kIntegers{{
        {"component", &StandardMeasures::component},
        {"component_size", &StandardMeasures::component_size},
        {"eccentricity", &StandardMeasures::eccentricity},
    }};
    static constexpr std::array<std::pair<std::string_view, RealMember>, 5> kReals{{
        {"harmonic_closeness", &StandardMeasures::harmonic_closeness},
        {"closeness_wf", &StandardMeasures::closeness_wf},
        {"betweenness_all_paths", &StandardMeasures::betweenness_all_paths},
        {"betweenness_all_paths_normalized", &StandardMeasures::betweenness_all_paths_normalized},
        {"clustering", &StandardMeasures::clustering},
    }};
    if (measures == nullptr) {
        // A missing result without a failure text is put down to the network not having been
        // built.
        const std::string reason = outcome.standard_measures_failure.empty()
                                       ? std::string(kNetworkNotBuilt)
                                       : outcome.standard_measures_failure;
        for (const auto& [name, member] : kIntegers) columns.absent.push_back({name, reason});
        for (const auto& [name, member] : kReals) columns.absent.push_back({name, reason});
        return columns;
    }
    for (const auto& [name, member] : kIntegers) {
        // The member pointer is resolved now, so the cell holds the address of the vector in the
        // results and not of anything local to this function.
        const std::vector<std::int32_t>* values = &(measures->*member);
        columns.present.push_back(
            {name, ColumnType::kInteger, [values](std::int32_t node, std::string& out) {
                 AppendInteger((*values)[node], out);
                 return true;
             }});
    }
    for (const auto& [name, member] : kReals) {
        const std::vector<double>* values = &(measures->*member);
        columns.present.push_back(
            {name, ColumnType::kDouble, [values](std::int32_t node, std::string& out) {
                 const auto index = static_cast<std::size_t>(node);
                 // A real column may be shorter than the node list or hold a value that is not
                 // finite; either gives an empty cell, and the length is tested before the element
                 // is read.
                 if (index >= values->size() || !std::isfinite((*values)[index])) return false;
                 AppendShortestRoundTrip((*values)[index], out);
                 return true;
             }});
    }
    return columns;
}

}  // namespace lumova
