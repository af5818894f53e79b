// Ranking speed on 100,000 and 1,000,000 values full of exact ties: whole-number degrees, and
// reciprocals of distance sums that are not doubles, so that every exchange rounds. Each run
// checks that the rank order is a permutation and that the ranked values do not increase once
// rounded to double: the 80-bit values themselves may, where a value rounded down in place
// stands before an untouched copy of itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "centrality/rankings.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"

namespace {

using lumova::Real80;

std::vector<Real80> DegreeLikeValues(std::int32_t n) {
    std::mt19937_64 rng(17);
    std::geometric_distribution<int> degree(0.1);
    std::vector<Real80> values(static_cast<std::size_t>(n) + 1, 0.0L);
    for (std::int32_t j = 1; j <= n; ++j) values[j] = 1 + degree(rng);
    return values;
}

std::vector<Real80> ClosenessLikeValues(std::int32_t n) {
    std::mt19937_64 rng(29);
    std::uniform_int_distribution<int> distance_sum(3 * n, 3 * n + 2000);
    std::vector<Real80> values(static_cast<std::size_t>(n) + 1, 0.0L);
    for (std::int32_t j = 1; j <= n; ++j) values[j] = 1.0L / distance_sum(rng);
    return values;
}

bool Ranked(const std::vector<Real80>& values, const std::vector<std::int32_t>& order) {
    std::vector<bool> seen(order.size(), false);
    for (std::size_t r = 1; r < order.size(); ++r) {
        if (order[r] < 1 || static_cast<std::size_t>(order[r]) >= order.size()) return false;
        if (seen[order[r]]) return false;
        seen[order[r]] = true;
        if (r > 1 && static_cast<double>(values[r]) > static_cast<double>(values[r - 1])) {
            return false;
        }
    }
    return order.size() == values.size();
}

void RankingsOf(benchmark::State& state, std::vector<Real80> (*make)(std::int32_t)) {
    lumova::SetUpArithmeticEnvironment();
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    const std::vector<Real80> input = make(n);
    std::vector<Real80> values;
    std::vector<std::int32_t> rank_order;
    for (auto _ : state) {
        state.PauseTiming();
        values = input;
        state.ResumeTiming();
        lumova::Rankings(values, rank_order);
        benchmark::DoNotOptimize(values.data());
    }
    if (!Ranked(values, rank_order)) state.SkipWithError("the values are not ranked");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RankingsDegrees(benchmark::State& state) { RankingsOf(state, DegreeLikeValues); }
void BM_RankingsClosenessValues(benchmark::State& state) { RankingsOf(state, ClosenessLikeValues); }
BENCHMARK(BM_RankingsDegrees)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankingsClosenessValues)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
