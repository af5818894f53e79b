#include "outputs/node_table_csv.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ground/real80.hpp"
#include "outputs/number_text.hpp"

namespace lumova {
namespace {

constexpr std::string_view kHeader =
    "node,degree,closeness,betweenness,degree_rank,closeness_rank,betweenness_rank\r\n";

// Room for the six cells after the name: three shortest reals and three integers, with commas.
constexpr std::size_t kRowBytesBesideName = 96;

bool Finished(const std::optional<CentralityRanking>& ranking, std::int32_t node_count) {
    const std::size_t entries = static_cast<std::size_t>(node_count) + 1;
    return ranking && ranking->ValuesFault == ArithmeticFault::kNone &&
           ranking->RankingFault == ArithmeticFault::kNone &&
           ranking->RankedValues.size() == entries && ranking->RankOrder.size() == entries;
}

// rank_of[v] = r for RankOrder[r] = v; 0 (an empty cell) for a node the order does not hold.
std::vector<std::int32_t> InvertRankOrder(const std::vector<std::int32_t>& rank_order,
                                          std::int32_t node_count) {
    std::vector<std::int32_t> rank_of(static_cast<std::size_t>(node_count) + 1, 0);
    for (std::size_t rank = 1; rank < rank_order.size(); ++rank) {
        const std::int32_t node = rank_order[rank];
        if (node >= 1 && node <= node_count) rank_of[node] = static_cast<std::int32_t>(rank);
    }
    return rank_of;
}

// One centrality's two columns: empty when the ranking did not finish.
struct CentralityColumns {
    const std::vector<Real80>* values = nullptr;  // in rank order
    std::vector<std::int32_t> rank_of;

    CentralityColumns(const std::optional<CentralityRanking>& ranking, std::int32_t node_count) {
        if (!Finished(ranking, node_count)) return;
        // The value each row of the report shows: some passed through a binary64 in the
        // ranking's exchanges, and all round to the same binary64 as the node's own value.
        values = &ranking->RankedValues;
        rank_of = InvertRankOrder(ranking->RankOrder, node_count);
    }
};

void AppendInteger(std::int64_t value, std::string& out) {
    std::array<char, 24> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), result.ptr);
}

void AppendName(const std::string& name, std::string& out) {
    if (name.find_first_of(",\"\r\n") == std::string::npos) {
        out += name;
        return;
    }
    out += '"';
    for (const char byte : name) {
        if (byte == '"') out += '"';
        out += byte;
    }
    out += '"';
}

void AppendValueCell(const CentralityColumns& columns, std::int32_t node, std::string& out) {
    out += ',';
    if (columns.values == nullptr || columns.rank_of[node] == 0) return;
    // A finished ranking holds finite values only; a cell is left empty rather than written
    // as text that no CSV reader takes for a number.
    AppendValueText((*columns.values)[columns.rank_of[node]], out);
}

void AppendRankCell(const CentralityColumns& columns, std::int32_t node, std::string& out) {
    out += ',';
    if (columns.values != nullptr && columns.rank_of[node] != 0) {
        AppendInteger(columns.rank_of[node], out);
    }
}

constexpr std::string_view kStandardHeader =
    ",component,component_size,eccentricity,harmonic_closeness,closeness_wf,"
    "betweenness_all_paths,betweenness_all_paths_normalized,clustering";

// The standard measures' cells of one node, after the report's; all empty when they are
// missing. Their values are binary64 already.
void AppendStandardCells(const StandardMeasures* measures, std::int32_t node, std::string& out) {
    if (measures == nullptr) {
        out += ",,,,,,,,";
        return;
    }
    const auto integer = [&](const std::vector<std::int32_t>& column) {
        out += ',';
        AppendInteger(column[node], out);
    };
    const auto real = [&](const std::vector<double>& column) {
        out += ',';
        if (static_cast<std::size_t>(node) < column.size() && IsFinite(column[node])) {
            AppendShortestRoundTrip(column[node], out);
        }
    };
    integer(measures->component);
    integer(measures->component_size);
    integer(measures->eccentricity);
    real(measures->harmonic_closeness);
    real(measures->closeness_wf);
    real(measures->betweenness_all_paths);
    real(measures->betweenness_all_paths_normalized);
    real(measures->clustering);
}

}  // namespace

std::string NodeTableCsv(const AnalysisResults& results) {
    const std::int32_t node_count = results.nodes.NodeCount();
    const std::size_t entries = static_cast<std::size_t>(node_count) + 1;

    const std::vector<std::int32_t>* degrees = nullptr;
    if (results.global_properties && results.global_properties->Degrees.size() == entries) {
        degrees = &results.global_properties->Degrees;
    }
    const CentralityColumns degree_rank(results.degree_centrality, node_count);
    const CentralityColumns closeness(results.closeness, node_count);
    const CentralityColumns betweenness(results.betweenness, node_count);

    std::size_t name_bytes = 0;
    for (std::int32_t node = 1; node <= node_count; ++node) {
        name_bytes += results.nodes.Name(node).size();
    }
    std::string csv;
    csv.reserve(kHeader.size() + name_bytes + entries * kRowBytesBesideName);
    const bool standard = results.standard_measures_requested;
    const StandardMeasures* measures =
        standard && results.standard_measures &&
                results.standard_measures->component.size() == entries
            ? &*results.standard_measures
            : nullptr;
    if (standard) {
        csv += kHeader.substr(0, kHeader.size() - 2);
        csv += kStandardHeader;
        csv += "\r\n";
    } else {
        csv += kHeader;
    }

    for (std::int32_t node = 1; node <= node_count; ++node) {
        AppendName(results.nodes.Name(node), csv);
        csv += ',';
        if (degrees != nullptr) AppendInteger((*degrees)[node], csv);
        AppendValueCell(closeness, node, csv);
        AppendValueCell(betweenness, node, csv);
        AppendRankCell(degree_rank, node, csv);
        AppendRankCell(closeness, node, csv);
        AppendRankCell(betweenness, node, csv);
        if (standard) AppendStandardCells(measures, node, csv);
        csv += "\r\n";
    }
    return csv;
}

}  // namespace lumova
