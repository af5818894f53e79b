// The tail test's notes on standard error: every line of a judged test, a log-normal fit that
// ran off toward the power law said in words instead of its parameters (on a hand-made test and
// on a seeded power law), and the shorter notes of a tail too small to judge.
#include "outputs/tail_test_notes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tail/discrete_power_law_sampler.hpp"
#include "tail/tail_test.hpp"
#include "tests/outputs/outputs_test_support.hpp"

namespace lumova {
namespace {

TEST(TailTestNotes, EveryLineOfAJudgedTest) {
    const std::vector<std::string> expected = {
        "xmin = 5, alpha = 2.5 (standard error 0.125), n_tail = 300 of 1000, D = 0.03125",
        "p = 0.42 (420 of 1000 bootstrap replicates as far or farther, seed 7)",
        "log-normal: R = -0.75, normalised -0.5, p = 0.6171 (mu = -1.5, sigma = 2.25)",
        "exponential: R = 17.5, normalised 2.125, p = 0.0336 (lambda = 0.25)",
        "Poisson: R = 208.5, normalised 3.25, p = 0.00115 (mu = 8)",
        "power law with cut-off: R = -0.5, 2(l_cutoff - l_pl) = 1, p = 1 (alpha = 2.5, lambda = 0)",
        "verdict: power law plausible (p = 0.42); log-normal fits as well (LR = -0.8, p = 0.62)",
    };
    TailTest test = testing::HandTailTest();
    test.alternatives.back().log_likelihood_ratio = -0.5L;
    EXPECT_EQ(TailTestNotes(test), expected);
}

TEST(TailTestNotes, AFitThatRunsOffIsSaidInWords) {
    TailTest test = testing::HandTailTest();
    test.alternatives.front().runs_off = true;
    const std::vector<std::string> lines = TailTestNotes(test);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2],
              "log-normal: R = -0.75, normalised -0.5, p = 0.6171 (the fit runs off "
              "toward its power-law limit (sigma above 10 ln(x_max / xmin)): no finite "
              "mu and sigma)");
    // The other alternatives keep their parameters.
    EXPECT_EQ(lines[3], "exponential: R = 17.5, normalised 2.125, p = 0.0336 (lambda = 0.25)");
}

TEST(TailTestNotes, APowerLawWhoseLogNormalRunsOffGivesTheWords) {
    // 2,000 draws of the discrete power law of exponent 2.5 from 5: under seed 2 the log-normal's
    // search runs off along the ridge toward the power law (to mu = -3.7e5, sigma = 512); under
    // seed 12 it reaches a maximum (mu = -8.1, sigma = 2.8).
    const auto log_normal_line = [](std::uint64_t seed) {
        const DiscretePowerLawSampler sampler(2.5L, 5);
        RandomStream random = ReplicateStream(seed, 0);
        std::vector<std::int32_t> degrees;
        degrees.reserve(2000);
        for (int i = 0; i < 2000; ++i) {
            degrees.push_back(static_cast<std::int32_t>(sampler.Draw(random)));
        }
        TailTestOptions options;
        options.bootstrap_count = 20;
        const std::vector<std::string> lines = TailTestNotes(ComputeTailTest(degrees, options));
        return lines.size() > 2 ? lines[2] : std::string();
    };
    const std::string off = log_normal_line(2);
    EXPECT_EQ(off.rfind("log-normal: R = ", 0), 0u) << off;
    EXPECT_NE(off.find(std::string("(") + kRunsOffWords + ")"), std::string::npos) << off;
    EXPECT_EQ(off.find("mu ="), std::string::npos) << off;
    const std::string reached = log_normal_line(12);
    EXPECT_NE(reached.find("(mu = -8.06"), std::string::npos) << reached;
}

TEST(TailTestNotes, ATailTooSmallToJudgeHasTheFitAndTheVerdict) {
    TailTest test = testing::HandTailTest();
    test.bootstrap.reset();
    test.alternatives.clear();
    test.verdict = "tail too small to judge (n_tail = 300)";
    const std::vector<std::string> lines = TailTestNotes(test);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "verdict: tail too small to judge (n_tail = 300)");
}

}  // namespace
}  // namespace lumova
