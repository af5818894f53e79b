// The standard measures (ComputeStandardMeasures) on seeded Erdos-Renyi and Barabasi-Albert
// networks: 10,000 nodes and 50,000 links on one worker and on every CPU the process may use,
// and the one-source-at-a-time Brandes of the literal reference beside them on one worker; the
// triangles alone at 100,000 nodes and 1,000,000 links. Pass --large to add all the measures
// at 100,000 nodes and 1,000,000 links, on every CPU and on one worker (the latter some
// minutes each).
// Each benchmark checks what it computed: the betweenness against the literal reference where
// both run, and everywhere the identity that the betweenness of all nodes adds up to the sum
// over connected pairs of their distance less one. The peak resident memory of the process so
// far is reported as peak_MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <string>

#include "bench/bench_networks.hpp"
#include "ground/worker_threads.hpp"
#include "standard/standard_measures.hpp"
#include "standard/triangles_and_clustering.hpp"
#include "tests/support/literal_standard_measures.hpp"

namespace {

using lumova::AdjacencyMatrix;

using lumova::bench::CachedNetwork;
using lumova::bench::kPreferential;
using lumova::bench::kRandom;

void Label(benchmark::State& state, int shape, unsigned threads) {
    state.SetLabel(lumova::bench::ShapeLabel(shape, threads));
}

void ReportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool Close(double a, double b, double relative) {
    return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b));
}

// Every shortest s-t path of length d has d - 1 inner nodes, and the shares sigma_st(v) /
// sigma_st of one pair add up to 1 at each distance from s: the betweenness of all nodes sums
// to the sum over connected pairs of d(s, t) - 1.
bool BetweennessAddsUp(const lumova::StandardMeasures& measures) {
    long double total = 0.0L;
    for (const double b : measures.betweenness_all_paths) total += b;
    long double ordered_pairs = 0.0L;
    for (std::size_t v = 1; v < measures.component_size.size(); ++v) {
        ordered_pairs += measures.component_size[v] - 1;
    }
    if (!measures.average_shortest_path_length) return total == 0.0L;
    const long double expected =
        (static_cast<long double>(*measures.average_shortest_path_length) - 1.0L) * ordered_pairs /
        2.0L;
    return std::fabs(total - expected) <= 1e-9L * expected;
}

// Arguments: shape, nodes, links a node, threads (0 = every CPU the process may use).
void BM_StandardMeasures(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const auto nodes = static_cast<std::int32_t>(state.range(1));
    const auto links_per_node = static_cast<std::int32_t>(state.range(2));
    const unsigned threads =
        state.range(3) == 0 ? lumova::DefaultThreadCount() : static_cast<unsigned>(state.range(3));
    const AdjacencyMatrix& matrix = CachedNetwork(shape, nodes, links_per_node);
    Label(state, shape, threads);

    lumova::StandardMeasures measures;
    for (auto _ : state) {
        measures = lumova::ComputeStandardMeasures(matrix, {.thread_count = threads});
        benchmark::DoNotOptimize(measures.betweenness_all_paths.data());
    }
    if (!BetweennessAddsUp(measures)) {
        state.SkipWithError("the betweenness does not add up to the distances");
    }
    ReportPeakMemory(state);
}

void BM_LiteralBrandes(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const auto nodes = static_cast<std::int32_t>(state.range(1));
    const AdjacencyMatrix& matrix = CachedNetwork(shape, nodes, 5);
    Label(state, shape, 1);
    std::vector<double> sums;
    for (auto _ : state) {
        sums = lumova::testing::LiteralBrandesDependencySums(matrix);
        benchmark::DoNotOptimize(sums.data());
    }
    const lumova::StandardMeasures measures =
        lumova::ComputeStandardMeasures(matrix, {.thread_count = lumova::DefaultThreadCount()});
    for (std::int32_t v = 1; v <= nodes; ++v) {
        if (!Close(sums[v] / 2, measures.betweenness_all_paths[v], 1e-12)) {
            state.SkipWithError("the measures and the literal Brandes disagree");
            break;
        }
    }
}

void BM_Triangles(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const auto nodes = static_cast<std::int32_t>(state.range(1));
    const auto links_per_node = static_cast<std::int32_t>(state.range(2));
    const AdjacencyMatrix& matrix = CachedNetwork(shape, nodes, links_per_node);
    Label(state, shape, 1);
    lumova::TrianglesAndClustering triangles;
    for (auto _ : state) {
        triangles = lumova::CountTrianglesAndClustering(matrix);
        benchmark::DoNotOptimize(triangles.triangles.data());
    }
    std::int64_t corners = 0;
    for (const std::int64_t t : triangles.triangles) corners += t;
    if (corners != 3 * triangles.triangle_count) {
        state.SkipWithError("the corners are not three a triangle");
    }
    state.counters["triangles"] = static_cast<double>(triangles.triangle_count);
}

void RegisterAll(bool large) {
    for (const int shape : {kRandom, kPreferential}) {
        for (const std::int64_t threads : {1, 0}) {
            benchmark::RegisterBenchmark("BM_StandardMeasures", BM_StandardMeasures)
                ->Args({shape, 10000, 5, threads})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark("BM_LiteralBrandes", BM_LiteralBrandes)
            ->Args({shape, 10000})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("BM_Triangles", BM_Triangles)
            ->Args({shape, 100000, 10})
            ->Unit(benchmark::kMillisecond);
    }
    if (large) {
        for (const int shape : {kRandom, kPreferential}) {
            for (const std::int64_t threads : {0, 1}) {
                benchmark::RegisterBenchmark("BM_StandardMeasures", BM_StandardMeasures)
                    ->Args({shape, 100000, 10, threads})
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(1);
            }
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
