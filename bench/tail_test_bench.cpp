// The tail test on the degrees of a 100,000-node preferential-attachment network (seeded,
// three links a new node; the degrees as the run computes them): the observed fit alone (the
// xmin scan with every candidate's α), the alternatives on its tail, and 1,000 bootstrap
// replicates on all the CPUs. Each checks what it computes: preferential attachment's degree
// exponent is 3, and p is a share of the replicates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_networks.hpp"
#include "degree/global_properties.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/worker_threads.hpp"
#include "network/adjacency_matrix.hpp"
#include "tail/tail_alternatives.hpp"
#include "tail/tail_bootstrap.hpp"

namespace {

constexpr std::int32_t kNodes = 100000;
constexpr std::int64_t kReplicates = 1000;

const lumova::ValueCounts& Degrees() {
    static const lumova::ValueCounts histogram = [] {
        lumova::SetUpArithmeticEnvironment();
        const auto pairs = lumova::bench::PreferentialAttachmentLinks(kNodes, 3, 1);
        const lumova::AdjacencyMatrix matrix = lumova::AdjacencyFromPairs(kNodes, pairs);
        const lumova::GlobalProperties global = lumova::ComputeGlobalProperties(
            kNodes, static_cast<std::int64_t>(pairs.size()), matrix);
        std::vector<double> degrees(global.Degrees.begin() + 1, global.Degrees.end());
        return lumova::CountValues(std::move(degrees));
    }();
    return histogram;
}

const lumova::PowerLawTailFit& ObservedFit() {
    static const lumova::PowerLawTailFit fit = *lumova::FitPowerLawTail(Degrees());
    return fit;
}

void Describe(benchmark::State& state, const lumova::PowerLawTailFit& fit) {
    state.counters["distinct"] = static_cast<double>(Degrees().values.size());
    state.counters["xmin"] = fit.xmin;
    state.counters["alpha"] = static_cast<double>(fit.alpha);
    state.counters["n_tail"] = static_cast<double>(fit.tail_count);
}

void BM_TailObservedFit(benchmark::State& state) {
    const lumova::ValueCounts& degrees = Degrees();
    std::optional<lumova::PowerLawTailFit> fit;
    for (auto _ : state) {
        fit = lumova::FitPowerLawTail(degrees);
        benchmark::DoNotOptimize(fit->alpha);
    }
    if (!fit || std::fabs(fit->alpha - 3.0L) > 0.3L) state.SkipWithError("alpha is not near 3");
    Describe(state, *fit);
}
BENCHMARK(BM_TailObservedFit)->Unit(benchmark::kMillisecond);

void BM_TailAlternatives(benchmark::State& state) {
    const lumova::PowerLawTailFit& fit = ObservedFit();
    std::vector<lumova::TailAlternative> alternatives;
    for (auto _ : state) {
        alternatives = lumova::CompareTailAlternatives(Degrees(), fit);
        benchmark::DoNotOptimize(alternatives.data());
    }
    // The cut-off holds the power law: its ratio is never positive.
    if (alternatives.size() != 4 || alternatives.back().log_likelihood_ratio > 0.0L) {
        state.SkipWithError("the alternatives are not all there");
    }
    Describe(state, fit);
}
BENCHMARK(BM_TailAlternatives)->Unit(benchmark::kMillisecond);

void BM_TailBootstrap(benchmark::State& state) {
    const lumova::PowerLawTailFit& fit = ObservedFit();
    const unsigned threads = lumova::DefaultThreadCount();
    lumova::TailBootstrap bootstrap;
    for (auto _ : state) {
        bootstrap = lumova::BootstrapTailFit(
            Degrees(), fit, {.replicates = kReplicates, .seed = 1, .thread_count = threads});
        benchmark::DoNotOptimize(bootstrap.p_value);
    }
    if (bootstrap.replicates != kReplicates || bootstrap.at_least_as_far < 0 ||
        bootstrap.at_least_as_far > kReplicates) {
        state.SkipWithError("p is not a share of the replicates");
    }
    Describe(state, fit);
    state.counters["threads"] = threads;
    state.counters["replicates"] = static_cast<double>(kReplicates);
    state.counters["p"] = static_cast<double>(bootstrap.p_value);
}
BENCHMARK(BM_TailBootstrap)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
