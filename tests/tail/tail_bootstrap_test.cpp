// The bootstrap: its synthetic samples mix the observed body and the fitted law in the right
// shares, its p counts the synthetic fits exactly as a plain loop over the replicates counts
// them, and it does not depend on the number of threads.
#include "tail/tail_bootstrap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "tests/tail/tail_samples.hpp"

namespace lumova {
namespace {

TEST(TailBootstrap, SyntheticSamplesMixTheBodyAndTheLaw) {
    // 3,000 body values on 1 .. 4 and 2,000 above xmin = 5.
    const ValueCounts sample = CountValues(testing::PowerLawAboveFlatBody(3000, 2000, 2.5, 5, 13));
    ASSERT_EQ(sample.values[4], 5.0);
    const PowerLawTailFit fit = FitPowerLawTailAt(sample, 4);
    const DiscretePowerLawSampler sampler(fit.alpha, fit.xmin);
    std::int64_t below = 0;
    std::int64_t total = 0;
    for (std::uint64_t replicate = 0; replicate < 50; ++replicate) {
        const std::vector<double> synthetic = SyntheticSample(sample, fit, sampler, 1, replicate);
        ASSERT_EQ(static_cast<std::int64_t>(synthetic.size()), fit.sample_count);
        EXPECT_EQ(synthetic, SyntheticSample(sample, fit, sampler, 1, replicate));
        EXPECT_NE(synthetic, SyntheticSample(sample, fit, sampler, 1, replicate + 1));
        EXPECT_NE(synthetic, SyntheticSample(sample, fit, sampler, 2, replicate));
        for (const double x : synthetic) {
            ASSERT_GE(x, 1.0);
            if (x < fit.xmin) {
                ++below;
                // A body value is an observed one.
                ASSERT_TRUE(x == 1.0 || x == 2.0 || x == 3.0 || x == 4.0) << x;
            }
        }
        total += static_cast<std::int64_t>(synthetic.size());
    }
    // The body's share 3/5, within four standard deviations of 250,000 draws.
    const double share = static_cast<double>(below) / static_cast<double>(total);
    EXPECT_NEAR(share, 0.6, 4.0 * std::sqrt(0.24 / static_cast<double>(total)));

    // With xmin the smallest value there is no body: every draw is the law's.
    const PowerLawTailFit whole = FitPowerLawTailAt(sample, 0);
    const DiscretePowerLawSampler from_one(whole.alpha, whole.xmin);
    for (const double x : SyntheticSample(sample, whole, from_one, 1, 0)) ASSERT_GE(x, 1.0);
}

TEST(TailBootstrap, PCountsTheSyntheticFitsAtLeastAsFar) {
    const ValueCounts sample = CountValues(testing::PowerLawAboveFlatBody(500, 1500, 2.2, 4, 14));
    const PowerLawTailFit fit = *FitPowerLawTail(sample);
    constexpr std::int64_t kReplicates = 40;
    const TailBootstrap bootstrap =
        BootstrapTailFit(sample, fit, {.replicates = kReplicates, .seed = 3, .thread_count = 4});
    // The same replicates one by one, through the plain histogram.
    const DiscretePowerLawSampler sampler(fit.alpha, fit.xmin);
    std::int64_t as_far = 0;
    for (std::int64_t r = 0; r < kReplicates; ++r) {
        const std::optional<PowerLawTailFit> synthetic = FitPowerLawTail(
            CountValues(SyntheticSample(sample, fit, sampler, 3, static_cast<std::uint64_t>(r))));
        if (synthetic && synthetic->distance >= fit.distance) ++as_far;
    }
    EXPECT_EQ(bootstrap.at_least_as_far, as_far);
    EXPECT_EQ(bootstrap.replicates, kReplicates);
    EXPECT_EQ(bootstrap.seed, 3u);
    EXPECT_EQ(bootstrap.p_value, static_cast<long double>(as_far) / kReplicates);
}

TEST(TailBootstrap, TheSamePOnAnyNumberOfThreads) {
    const ValueCounts sample = CountValues(testing::LogNormalValues(3000, 1.5, 1.0, 15));
    const PowerLawTailFit fit = *FitPowerLawTail(sample);
    const TailBootstrap one =
        BootstrapTailFit(sample, fit, {.replicates = 120, .seed = 8, .thread_count = 1});
    const TailBootstrap seven =
        BootstrapTailFit(sample, fit, {.replicates = 120, .seed = 8, .thread_count = 7});
    EXPECT_EQ(one.at_least_as_far, seven.at_least_as_far);
    EXPECT_EQ(one.p_value, seven.p_value);
}

}  // namespace
}  // namespace lumova
