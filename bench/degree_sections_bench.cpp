// Sections I and II on 100,000 nodes and 1,000,000 links (seeded preferential-attachment and
// random networks), from the adjacency lists to the power-law block; and the power-law scan
// alone on a degree sequence with thousands of distinct degrees.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "bench/bench_networks.hpp"
#include "degree/binomial_fit.hpp"
#include "degree/degree_classes.hpp"
#include "degree/dispersion_indices.hpp"
#include "degree/exponential_fit.hpp"
#include "degree/global_properties.hpp"
#include "degree/network_totals.hpp"
#include "degree/poisson_fit.hpp"
#include "degree/power_law_fit.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"
#include "network/adjacency_matrix.hpp"

namespace {

// The networks and the degree sequence below share this size. Each is built on first use in a
// function-local static and then handed out by const reference. The library may call a benchmark
// function several times while it settles the iteration count, and this way the input is neither
// rebuilt nor timed.
constexpr std::int32_t kNodes = 100000;

struct Network {
    lumova::AdjacencyMatrix matrix;
    // Length of the generated pair list, passed on beside the matrix rather than derived from it.
    std::int64_t links;
};

const Network& PreferentialAttachment() {
    static const Network network = [] {
        const auto pairs = lumova::bench::PreferentialAttachmentLinks(kNodes, 10, 1);
        return Network{lumova::AdjacencyFromPairs(kNodes, pairs),
                       static_cast<std::int64_t>(pairs.size())};
    }();
    return network;
}

const Network& Random() {
    static const Network network = [] {
        const auto pairs = lumova::bench::RandomLinks(kNodes, 1000000, 1);
        return Network{lumova::AdjacencyFromPairs(kNodes, pairs),
                       static_cast<std::int64_t>(pairs.size())};
    }();
    return network;
}

// Sections I and II exactly as the run calls them; returns the report.
lumova::Report DegreeSections(const Network& network) {
    using namespace lumova;
    // Part of every timed pass, ahead of the first computation.
    SetUpArithmeticEnvironment();
    Report report;
    const std::int32_t n = network.matrix.NodeCount();
    AppendNetworkTotals({n, network.links}, report);
    // Not const, because its Degrees are moved out below. The report must take what it needs from
    // it before that move.
    GlobalProperties global = ComputeGlobalProperties(n, network.links, network.matrix);
    AppendGlobalProperties(global, report);
    const DegreeData data = BuildDegreeClasses(std::move(global.Degrees));
    const DispersionIndices indices =
        ComputeDispersionIndices(n, data.SortedDegrees, data.DegreeSum, data.DegreePairSum);
    AppendDispersionIndices(indices, report);
    // The Poisson and exponential fits share this mean; the binomial fit works from the class
    // frequencies without it.
    const Real80 mean = indices.MeanDegree.value;
    AppendBinomialFit(ComputeBinomialFit(n, data.OccupiedClassCount, data.OccupiedFrequencies),
                      report);
    AppendPoissonFit(ComputePoissonFit(n, data.OccupiedClassCount, data.OccupiedFrequencies, mean),
                     report);
    AppendExponentialFit(ComputeExponentialFit(n, data.SortedDegrees, data.ClassCount,
                                               data.ClassWidth, data.ClassFrequencies, mean),
                         report);
    AppendPowerLawFit(FitPowerLaw(data.SortedDegrees), report);
    return report;
}

void RunDegreeSections(benchmark::State& state, const Network& network) {
    std::size_t line_count = 0;
    // Declared outside the loop so that the last pass's line can be checked and shown afterwards.
    std::string xmin_line;
    for (auto _ : state) {
        const lumova::Report report = DegreeSections(network);
        line_count = report.Lines().size();
        // The report ends with an empty line, so the xmin line is the last but one: of 40 lines,
        // index 38.
        xmin_line = report.Lines()[line_count - 2];
    }
    // A complete section II ends with the xmin line and an empty line.
    if (xmin_line.rfind("Power law xmin:=", 0) != 0) state.SkipWithError("section II incomplete");
    state.counters["lines"] = static_cast<double>(line_count);
    state.SetLabel(xmin_line);
}

void BM_DegreeSectionsPreferentialAttachment(benchmark::State& state) {
    RunDegreeSections(state, PreferentialAttachment());
}
BENCHMARK(BM_DegreeSectionsPreferentialAttachment)->Unit(benchmark::kMillisecond);

void BM_DegreeSectionsRandom(benchmark::State& state) { RunDegreeSections(state, Random()); }
BENCHMARK(BM_DegreeSectionsRandom)->Unit(benchmark::kMillisecond);

// 100,000 degrees from a discrete power law with exponent 1.6 capped at 60,000: some 3,000
// distinct degrees, most of them in the long tail.
const std::vector<std::int32_t>& LongTailDegrees() {
    static const std::vector<std::int32_t> sorted = [] {
        std::mt19937_64 random(5);
        // The lower bound keeps zero out, whose negative power is infinite. At 1e-12 the power is
        // 1e20, which the cap cuts to 60,000 before the cast to 32 bits.
        std::uniform_real_distribution<double> unit(1e-12, 1.0);
        // Entry 0 is a placeholder, so the degrees stand at 1 to kNodes.
        std::vector<std::int32_t> degrees = {0};
        for (std::int32_t i = 0; i < kNodes; ++i) {
            // Inverse-transform sampling: a draw u becomes 3 * u^(-1/0.6), whose tail falls with
            // power 0.6 and density with 1.6. A draw of 0.5 gives 9.52, hence degree 9; draws near
            // 1 give the smallest degree, 3.
            degrees.push_back(static_cast<std::int32_t>(
                std::min(60000.0, std::floor(3.0 * std::pow(unit(random), -1.0 / 0.6)))));
        }
        // Largest first, starting after the placeholder, which must stay at index 0.
        std::sort(degrees.begin() + 1, degrees.end(), std::greater<>());
        return degrees;
    }();
    return sorted;
}

void BM_PowerLawScanLongTail(benchmark::State& state) {
    const std::vector<std::int32_t>& sorted = LongTailDegrees();
    // Set up once here, outside the timing, so that the loop measures the scan alone.
    lumova::SetUpArithmeticEnvironment();
    lumova::PowerLawFit fit;
    for (auto _ : state) {
        fit = lumova::FitPowerLaw(sorted);
        benchmark::DoNotOptimize(fit.PowerLawAlpha);
    }
    // The negated comparison also rejects a NaN exponent, which a test for at most 1 would let
    // through.
    if (fit.Xmin <= 0 || !(fit.PowerLawAlpha > 1.0L)) state.SkipWithError("no fit");
    state.counters["candidates"] = static_cast<double>(fit.CandidateD.size() - 1);
    state.counters["xmin"] = fit.Xmin;
}
BENCHMARK(BM_PowerLawScanLongTail)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
