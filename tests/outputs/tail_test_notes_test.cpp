// The tail test's notes on standard error: every line of a judged test, a log-normal fit that
// ran off toward the power law said in words instead of its parameters, and the shorter notes of
// a tail too small to judge.
#include "outputs/tail_test_notes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
