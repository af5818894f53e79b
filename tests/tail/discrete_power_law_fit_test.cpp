// The discrete power-law fit: its exponent against roots of the score found at 60 digits, its
// scan against the literal steps on seeded samples of every shape, its standard error against
// the curvature of the log-likelihood, and the samples it has no fit for.
#include "tail/discrete_power_law_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "tail/hurwitz_zeta.hpp"
#include "tests/support/literal_tail_fit.hpp"
#include "tests/tail/tail_samples.hpp"

namespace lumova {
namespace {

ValueCounts Histogram(const std::map<double, std::int64_t>& counts) {
    ValueCounts histogram;
    for (const auto& [value, count] : counts) {
        histogram.values.push_back(value);
        histogram.counts.push_back(count);
    }
    return histogram;
}

TEST(DiscretePowerLawFit, ExponentIsTheRootOfTheScore) {
    // The histograms of tests/tail/reference_values.py and the roots it prints.
    struct Case {
        std::map<double, std::int64_t> histogram;
        long double alpha;
    };
    const std::vector<Case> cases = {
        {{{1, 50}, {2, 20}, {3, 9}, {4, 5}, {6, 3}, {10, 2}, {25, 1}}, 2.103913527201849253757576L},
        {{{5, 40}, {6, 25}, {7, 18}, {9, 10}, {12, 7}, {20, 3}, {55, 1}, {300, 1}},
         3.435593657214588200504254L},
        {{{100, 30}, {101, 20}, {105, 12}, {130, 6}, {200, 3}, {1000, 1}},
         11.14777227661594927468237L},
        // Nearly every value at xmin: a steep law.
        {{{3, 500}, {4, 20}, {5, 1}}, 11.4387572807832197065788L},
        // Far-flung values: an exponent near 1.
        {{{2, 3}, {40, 1}, {100000, 1}}, 1.330824160410586976254848L},
    };
    for (const Case& c : cases) {
        const ValueCounts histogram = Histogram(c.histogram);
        const PowerLawTailFit fit = FitPowerLawTailAt(histogram, 0);
        SCOPED_TRACE(::testing::PrintToString(c.alpha));
        EXPECT_NEAR(static_cast<double>(fit.alpha / c.alpha - 1.0L), 0.0, 1e-15);
        EXPECT_EQ(fit.xmin, histogram.values.front());
        EXPECT_EQ(fit.tail_count, histogram.Total());
    }
}

TEST(DiscretePowerLawFit, ScanAgreesWithTheLiteralSteps) {
    // Seeded samples of several shapes: power laws above flat bodies (one value a tail, many
    // tied counts), a Poisson, a log-normal, and tiny samples with three or four distinct values.
    std::vector<std::vector<double>> samples;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        samples.push_back(testing::PowerLawAboveFlatBody(
            100, 300, 1.6 + 0.4 * static_cast<double>(seed), static_cast<int>(1 + seed % 4), seed));
    }
    samples.push_back(testing::PoissonValues(400, 12.0, 7));
    samples.push_back(testing::LogNormalValues(400, 1.5, 0.9, 8));
    samples.push_back({1, 2, 3});
    samples.push_back({2, 2, 2, 7, 7, 40});
    samples.push_back({1, 1, 5, 5, 5, 6, 900, 900});
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        // The literal steps sum the CDF up to the largest value: keep them cheap.
        std::vector<double> values;
        for (const double x : samples[i]) values.push_back(std::min(x, 5000.0));
        const std::optional<PowerLawTailFit> fit = FitPowerLawTail(CountValues(values));
        const testing::LiteralTailCandidate literal = testing::LiteralTailFit(values);
        ASSERT_TRUE(fit.has_value());
        EXPECT_EQ(fit->xmin, literal.xmin);
        EXPECT_NEAR(static_cast<double>(fit->alpha / literal.alpha - 1.0L), 0.0, 1e-15);
        EXPECT_NEAR(static_cast<double>(fit->distance - literal.distance), 0.0, 1e-15);
        EXPECT_EQ(fit->sample_count, static_cast<std::int64_t>(values.size()));
    }
}

TEST(DiscretePowerLawFit, EveryCandidateAgreesWithTheLiteralSteps) {
    // The distance stops early inside the scan; at a given xmin it runs to the end.
    const std::vector<double> values = testing::PowerLawAboveFlatBody(50, 250, 2.2, 4, 11);
    const ValueCounts histogram = CountValues(values);
    const std::vector<testing::LiteralTailCandidate> literal =
        testing::LiteralTailCandidates(values);
    ASSERT_EQ(literal.size() + 2, histogram.values.size());
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const PowerLawTailFit fit = FitPowerLawTailAt(histogram, i);
        EXPECT_EQ(fit.xmin, literal[i].xmin);
        EXPECT_NEAR(static_cast<double>(fit.alpha / literal[i].alpha - 1.0L), 0.0, 1e-15) << i;
        EXPECT_NEAR(static_cast<double>(fit.distance - literal[i].distance), 0.0, 1e-15) << i;
    }
}

TEST(DiscretePowerLawFit, StandardErrorIsTheCurvatureOfTheLogLikelihood) {
    // ℓ(α) = -n ln ζ(α, xmin) - α Σ ln x; its second difference at the fit is -1 / se².
    const ValueCounts histogram = CountValues(testing::PowerLawAboveFlatBody(0, 2000, 2.5, 5, 3));
    const PowerLawTailFit fit = FitPowerLawTailAt(histogram, 0);
    long double log_sum = 0.0L;
    for (std::size_t i = 0; i < histogram.values.size(); ++i) {
        log_sum += histogram.counts[i] * std::log(static_cast<long double>(histogram.values[i]));
    }
    const long double n = static_cast<long double>(fit.tail_count);
    const auto log_likelihood = [&](long double alpha) {
        return -n * std::log(HurwitzZeta(alpha, fit.xmin)) - alpha * log_sum;
    };
    EXPECT_NEAR(static_cast<double>(log_likelihood(fit.alpha) - fit.log_likelihood), 0.0, 1e-9);
    const long double h = 1e-4L;
    const long double curvature =
        (log_likelihood(fit.alpha + h) - 2.0L * log_likelihood(fit.alpha) +
         log_likelihood(fit.alpha - h)) /
        (h * h);
    EXPECT_NEAR(static_cast<double>(1.0L / std::sqrt(-curvature) / fit.alpha_standard_error), 1.0,
                1e-6);
    // The first difference vanishes: α is the maximum.
    const long double step = 1e-6L;
    const long double slope =
        (log_likelihood(fit.alpha + step) - log_likelihood(fit.alpha - step)) / (2 * step);
    EXPECT_NEAR(static_cast<double>(slope), 0.0, 1e-6);
}

TEST(DiscretePowerLawFit, FewerThanThreeDistinctValuesHaveNoFit) {
    EXPECT_FALSE(FitPowerLawTail(CountValues({})).has_value());
    EXPECT_FALSE(FitPowerLawTail(CountValues({4, 4, 4})).has_value());
    EXPECT_FALSE(FitPowerLawTail(CountValues({1, 9, 9, 1, 1})).has_value());
    // Three distinct values: xmin is the smallest, the only candidate.
    const std::optional<PowerLawTailFit> fit = FitPowerLawTail(CountValues({3, 1, 2, 1}));
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(fit->xmin, 1.0);
    EXPECT_EQ(fit->tail_count, 4);
    EXPECT_EQ(fit->sample_count, 4);
}

TEST(DiscretePowerLawFit, CountValuesSortsAndCounts) {
    const ValueCounts histogram = CountValues({7, 1, 7, 3, 1, 7});
    EXPECT_EQ(histogram.values, (std::vector<double>{1, 3, 7}));
    EXPECT_EQ(histogram.counts, (std::vector<std::int64_t>{2, 1, 3}));
    EXPECT_EQ(histogram.Total(), 6);
}

}  // namespace
}  // namespace lumova
