// The all-pairs search (SearchFromEveryNode) on seeded Erdos-Renyi and Barabasi-Albert networks of
// five links a node, on one worker and on every CPU the process may use, from 1,000 to 100,000
// nodes; and DefinedScan (docs/methods.md section 8), which restarts for every pair, side by side
// with the search at 50, 100 and 200 nodes. Pass --large to add 100,000 nodes on one worker and
// 100,000 nodes with 1,000,000 links on every CPU (slow).
// Each benchmark checks what it computed: the search against DefinedScan where both run,
// and the connected pairs of the connected Barabasi-Albert networks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_networks.hpp"
#include "ground/real80.hpp"
#include "ground/worker_threads.hpp"
#include "search/shortest_paths.hpp"
#include "tests/support/defined_scan.hpp"

namespace {

using lumova::Real80;

using lumova::AdjacencyMatrix;

using lumova::bench::CachedNetwork;
using lumova::bench::kPreferential;
using lumova::bench::kRandom;

void Label(benchmark::State& state, int shape, unsigned threads) {
    state.SetLabel(lumova::bench::ShapeLabel(shape, threads));
}

// Arguments: shape, nodes, links a node, threads (0 = every CPU the process may use).
void BM_AllPairsSearch(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const auto nodes = static_cast<std::int32_t>(state.range(1));
    const auto links_per_node = static_cast<std::int32_t>(state.range(2));
    const unsigned threads =
        state.range(3) == 0 ? lumova::DefaultThreadCount() : static_cast<unsigned>(state.range(3));
    const AdjacencyMatrix& matrix = CachedNetwork(shape, nodes, links_per_node);
    Label(state, shape, threads);

    lumova::ShortestPathResults results;
    for (auto _ : state) {
        results =
            lumova::SearchFromEveryNode(matrix, lumova::DefaultSearchOptions(matrix, threads));
        benchmark::DoNotOptimize(results.PathCounts.data());
    }
    const Real80 all_pairs = static_cast<Real80>(nodes) * (nodes - 1) / 2;
    if (shape == kPreferential && results.ConnectedPairCount != all_pairs) {
        state.SkipWithError("a connected network lost pairs");
    }
    state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(all_pairs),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DefinedScan(benchmark::State& state) {
    const auto nodes = static_cast<std::int32_t>(state.range(0));
    const AdjacencyMatrix& matrix = CachedNetwork(kRandom, nodes, 5);
    Label(state, kRandom, 1);
    lumova::testing::DefinedScanResults defined;
    for (auto _ : state) {
        defined = lumova::testing::DefinedScan(matrix);
        benchmark::DoNotOptimize(defined.PathCounts.data());
    }
    const lumova::ShortestPathResults results =
        lumova::SearchFromEveryNode(matrix, lumova::DefaultSearchOptions(matrix, 1));
    for (std::int32_t v = 1; v <= nodes; ++v) {
        if (results.PathCounts[v] != defined.PathCounts[v]) {
            state.SkipWithError("the search and the defined scan disagree");
            break;
        }
    }
    const Real80 all_pairs = static_cast<Real80>(nodes) * (nodes - 1) / 2;
    state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(all_pairs),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void RegisterAll(bool large) {
    for (const std::int64_t nodes : {50, 100, 200}) {
        benchmark::RegisterBenchmark("BM_DefinedScan", BM_DefinedScan)
            ->Args({nodes})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AllPairsSearch", BM_AllPairsSearch)
            ->Args({kRandom, nodes, 5, 1})
            ->Unit(benchmark::kMillisecond);
    }
    for (const int shape : {kRandom, kPreferential}) {
        for (const std::int64_t nodes : {1000, 3000, 10000, 30000, 100000}) {
            for (const std::int64_t threads : {1, 0}) {
                if (nodes == 100000 && threads == 1 && !large) continue;  // a minute or more
                auto* b = benchmark::RegisterBenchmark("BM_AllPairsSearch", BM_AllPairsSearch)
                              ->Args({shape, nodes, 5, threads})
                              ->Unit(benchmark::kMillisecond)
                              ->UseRealTime();
                if (nodes >= 30000) b->Iterations(1);
            }
        }
    }
    if (large) {
        for (const int shape : {kRandom, kPreferential}) {
            benchmark::RegisterBenchmark("BM_AllPairsSearch", BM_AllPairsSearch)
                ->Args({shape, 100000, 10, 0})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool large = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0) {
            large = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll(large);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
