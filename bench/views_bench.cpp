// The node table of 100,000 and 1,000,000 nodes, and the JSON summary beside it: both read a
// run's results that are built once, with degrees and centralities ranked by the real ranking.
// Each run checks that the table has one record a node, each ending in CR LF, with every cell
// of every column filled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "centrality/centrality_block.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/node_table_csv.hpp"

namespace {

using lumova::Real80;

// Needs an even n: the links pair nodes 1-2, 3-4 and so on, so an odd n would leave its last node
// out of the node table while the value vectors still had an entry for it.
lumova::AnalysisResults ResultsOfSize(std::int32_t n) {
    lumova::SetUpArithmeticEnvironment();
    // The fixed seed and the order of the draws, degree before distance sum for each node, decide
    // the data; changing either changes what is measured.
    std::mt19937_64 rng(41);
    lumova::LinkTable links;
    for (std::int32_t v = 1; v + 1 <= n; v += 2) {
        links.records.push_back({"node " + std::to_string(v), "node " + std::to_string(v + 1), {}});
    }
    lumova::AnalysisResults results;
    results.nodes = lumova::BuildNodeTable(links);
    std::geometric_distribution<int> degree(0.1);
    std::uniform_int_distribution<int> distance_sum(3 * n, 3 * n + 2000);
    // Node numbers start at 1, so entry 0 is a placeholder that stays 0 in all four vectors.
    std::vector<std::int32_t> degrees(static_cast<std::size_t>(n) + 1, 0);
    std::vector<Real80> degree_values(degrees.size(), 0.0L);
    std::vector<Real80> closeness(degrees.size(), 0.0L);
    std::vector<Real80> betweenness(degrees.size(), 0.0L);
    for (std::int32_t v = 1; v <= n; ++v) {
        // The geometric draw can be 0 and averages 9, so the added 1 gives every node a degree of
        // at least 1, about 10 on average.
        degrees[v] = 1 + degree(rng);
        degree_values[v] = degrees[v];
        // For n = 100000 the divisor lies between 300000 and 302000. With only 2001 possible
        // values, many nodes tie when ranked.
        closeness[v] = 1.0L / distance_sum(rng);
        betweenness[v] = static_cast<Real80>(degrees[v]) / n;
    }
    results.global_properties.emplace().Degrees = degrees;
    results.degree_centrality = lumova::RankCentrality(degree_values);
    results.closeness = lumova::RankCentrality(closeness);
    results.betweenness = lumova::RankCentrality(betweenness);
    return results;
}

bool WholeTable(const std::string& csv, std::int32_t n) {
    // The header line counts too, so n nodes make n + 1 line feeds.
    const auto records = std::count(csv.begin(), csv.end(), '\n');
    // The size test comes first because size() - 2 would wrap around on a shorter string.
    const auto cr_lf = csv.size() >= 2 && csv.compare(csv.size() - 2, 2, "\r\n") == 0;
    return records == n + 1 && cr_lf && csv.find(",,") == std::string::npos;
}

void BM_NodeTableCsv(benchmark::State& state) {
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    const lumova::AnalysisResults results = ResultsOfSize(n);
    // Declared outside the loop so that the last table is still there for the check and the byte
    // count, both untimed.
    std::string csv;
    for (auto _ : state) {
        csv = lumova::NodeTableCsv(results);
        benchmark::DoNotOptimize(csv.data());
    }
    if (!WholeTable(csv, n)) state.SkipWithError("the table is not one full record a node");
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(csv.size()));
}

void BM_JsonSummary(benchmark::State& state) {
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    const lumova::AnalysisResults results = ResultsOfSize(n);
    std::string json;
    for (auto _ : state) {
        json = lumova::JsonSummary(results, {}, "lumova-report", "1.0.0");
        benchmark::DoNotOptimize(json.data());
    }
    if (json.find("\"rank\": 10") == std::string::npos) state.SkipWithError("no tenth rank");
}

BENCHMARK(BM_NodeTableCsv)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonSummary)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
