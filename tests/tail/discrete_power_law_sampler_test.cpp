// The discrete power law's sampler against the exact masses (from Hurwitz zeta) by a
// chi-square test over bins that reach far past the table into the rejection tail, and the
// random streams: one fixed stream a replicate, uniform whole numbers below a bound.
#include "tail/discrete_power_law_sampler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tail/hurwitz_zeta.hpp"

namespace lumova {
namespace {

// The chi-square statistic's 1 - 10^-4 quantile for `df` degrees of freedom (Wilson and
// Hilferty's cube-root approximation, good to a fraction of a percent here).
double ChiSquareBound(int df) {
    const double z = 3.719;  // the standard normal's 1 - 10^-4 quantile
    const double k = 2.0 / (9.0 * df);
    return df * std::pow(1.0 - k + z * std::sqrt(k), 3.0);
}

TEST(DiscretePowerLawSampler, DrawsTheExactMassesFarIntoTheTail) {
    struct Case {
        long double alpha;
        double xmin;
    };
    // α = 1.3 sends one draw in 14 past the table and one in 170 past 4096 times its end;
    // α = 1.7 one in 500 past the table.
    const std::vector<Case> cases = {{1.3L, 1}, {1.7L, 1}, {2.0L, 1}, {2.5L, 5}, {3.5L, 100}};
    constexpr int kDraws = 400000;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.alpha) + " from " +
                     ::testing::PrintToString(c.xmin));
        const DiscretePowerLawSampler sampler(c.alpha, c.xmin);
        const double end = sampler.TableEnd();
        // Bin edges: the first twenty values one by one, then doubling to the table's end and
        // on past it to 4096 times its end, and all beyond.
        std::vector<double> edges;
        for (double x = c.xmin; x < c.xmin + 20; x += 1) edges.push_back(x);
        for (double x = c.xmin + 20; x < end; x = std::floor(x * 2)) edges.push_back(x);
        for (double x = end; x <= end * 4096; x *= 8) edges.push_back(x);
        RandomStream random = ReplicateStream(9, 0);
        std::vector<long double> counts(edges.size(), 0.0L);
        for (int i = 0; i < kDraws; ++i) {
            const double x = sampler.Draw(random);
            ASSERT_GE(x, c.xmin);
            ASSERT_EQ(x, std::floor(x));
            const auto bin = std::upper_bound(edges.begin(), edges.end(), x) - edges.begin() - 1;
            counts[static_cast<std::size_t>(bin)] += 1.0L;
        }
        // The mass of [edge_i, edge_i+1) is (ζ(α, edge_i) - ζ(α, edge_i+1)) / ζ(α, xmin);
        // bins expecting fewer than 20 draws are merged into the next.
        const long double zeta = HurwitzZeta(c.alpha, c.xmin);
        double chi_square = 0.0;
        int bins = 0;
        long double expected = 0.0L;
        long double observed = 0.0L;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const long double upper =
                i + 1 < edges.size() ? HurwitzZeta(c.alpha, edges[i + 1]) : 0.0L;
            expected += kDraws * (HurwitzZeta(c.alpha, edges[i]) - upper) / zeta;
            observed += counts[i];
            if (expected < 20.0L && i + 1 < edges.size()) continue;
            chi_square +=
                static_cast<double>((observed - expected) * (observed - expected) / expected);
            ++bins;
            expected = observed = 0.0L;
        }
        EXPECT_LT(chi_square, ChiSquareBound(bins - 1)) << bins << " bins";
        EXPECT_GE(bins, 12);
    }
}

TEST(ReplicateStream, OneFixedStreamAReplicate) {
    std::set<std::uint64_t> firsts;
    for (std::uint64_t seed : {0ULL, 1ULL, 2ULL}) {
        for (std::uint64_t replicate = 0; replicate < 100; ++replicate) {
            RandomStream a = ReplicateStream(seed, replicate);
            RandomStream b = ReplicateStream(seed, replicate);
            const std::uint64_t first = a();
            EXPECT_EQ(first, b());
            firsts.insert(first);
        }
    }
    EXPECT_EQ(firsts.size(), 300u);
}

TEST(ReplicateStream, UniformDrawsStayInTheirRange) {
    RandomStream random = ReplicateStream(4, 4);
    std::vector<int> thirds(3, 0);
    for (int i = 0; i < 30000; ++i) {
        const double unit = UniformUnit(random);
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
        ++thirds[UniformBelow(random, 3)];
        ASSERT_EQ(UniformBelow(random, 1), 0u);
        ASSERT_LT(UniformBelow(random, (1ULL << 63) + 1), (1ULL << 63) + 1);
    }
    // Each third within four standard deviations (about 330) of 10,000.
    for (const int count : thirds) EXPECT_NEAR(count, 10000, 330);
}

}  // namespace
}  // namespace lumova
