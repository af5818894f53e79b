// The tail test as a whole on seeded degree sequences: a power law above a flat body is found
// and kept, Poisson degrees never leave the power law standing alone, a log-normal tail keeps
// the log-normal in the running, tails too small are said to be, and the words of the verdict.
#include "tail/tail_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tail/tail_samples.hpp"

namespace lumova {
namespace {

TailTestOptions Options(std::int64_t bootstrap, unsigned threads = 4) {
    TailTestOptions options;
    options.bootstrap_count = bootstrap;
    options.seed = 5;
    options.thread_count = threads;
    return options;
}

// The reference points into `test`, which has to outlive it. A missing name throws, so the test
// fails with the name instead of reading past the end.
const TailAlternative& Alternative(const TailTest& test, const std::string& name) {
    for (const TailAlternative& alternative : test.alternatives) {
        if (alternative.name == name) return alternative;
    }
    throw std::logic_error("no alternative " + name);
}

bool StartsWith(const std::string& text, const std::string& start) {
    // Searching backwards from position 0 can match only there, so this tests the prefix without
    // scanning the text.
    return text.rfind(start, 0) == 0;
}

// The fitted xmin may land a little above 5, since a power law from 5 is also one from 6 or 7, but
// not below, where the flat body would bend the tail.
TEST(TailTest, APowerLawAboveAFlatBodyIsFoundAndKept) {
    // α = 2.5 from xmin = 5, above 1,500 values spread evenly on 1 .. 4.
    const TailTest test = ComputeTailTest(
        testing::AsDegrees(testing::PowerLawAboveFlatBody(1500, 3500, 2.5, 5, 21)), Options(300));
    ASSERT_TRUE(test.fit.has_value());
    EXPECT_GE(test.fit->xmin, 5.0);
    EXPECT_LE(test.fit->xmin, 7.0);
    EXPECT_NEAR(static_cast<double>(test.fit->alpha), 2.5,
                3.0 * static_cast<double>(test.fit->alpha_standard_error));
    EXPECT_EQ(test.sample_count, 5000);
    // The bootstrap is read through an optional below, so the test must stop here if the tail was
    // not judged.
    ASSERT_TRUE(test.judged());
    EXPECT_GE(test.bootstrap->p_value, 0.1L);
    EXPECT_EQ(test.bootstrap->replicates, 300);
    // Only the start is compared, as p depends on the replicates.
    EXPECT_TRUE(StartsWith(test.verdict, "power law plausible (p = ")) << test.verdict;
    // The Poisson and the exponential fall clearly behind a power law: the verdict leaves them
    // out.
    EXPECT_EQ(test.verdict.find("Poisson"), std::string::npos) << test.verdict;
}

TEST(TailTest, PoissonDegreesNeverLeaveThePowerLawAlone) {
    // On a Poisson's far tail a steep power law can pass the bootstrap (Clauset, Shalizi and
    // Newman's test has little power on a short, thin tail); but then the Poisson fits as well, and
    // the verdict says so.
    struct Case {
        double mu;
        int n;
        std::uint64_t seed;
    };
    for (const Case& c :
         std::vector<Case>{{20, 2000, 1}, {4, 5000, 2}, {50, 10000, 3}, {8, 8000, 4}}) {
        SCOPED_TRACE(c.mu);
        const TailTest test = ComputeTailTest(
            testing::AsDegrees(testing::PoissonValues(c.n, c.mu, c.seed)), Options(200));
        ASSERT_TRUE(test.judged());
        const TailAlternative& poisson = Alternative(test, "poisson");
        const bool ruled_out = test.bootstrap->p_value < kRuledOutBelow;
        // Unless the bootstrap rules the power law out, the Poisson must not be clearly beaten:
        // either its ratio is at most 0, or its p is too large to tell the two apart.
        EXPECT_TRUE(ruled_out || poisson.log_likelihood_ratio <= 0.0L ||
                    poisson.p_value >= kRuledOutBelow)
            << test.verdict;
        // "Poisson fits" matches both "fits as well" and "fits better", so either wording passes.
        EXPECT_TRUE(StartsWith(test.verdict, "power law ruled out") ||
                    test.verdict.find("Poisson fits") != std::string::npos)
            << test.verdict;
    }
}

TEST(TailTest, ALogNormalTailKeepsTheLogNormalInTheRunning) {
    const TailTest test = ComputeTailTest(
        testing::AsDegrees(testing::LogNormalValues(5000, 2.0, 1.0, 22)), Options(200));
    ASSERT_TRUE(test.judged());
    const TailAlternative& log_normal = Alternative(test, "log_normal");
    EXPECT_TRUE(log_normal.log_likelihood_ratio <= 0.0L || log_normal.p_value >= kRuledOutBelow)
        << log_normal.log_likelihood_ratio << ", " << log_normal.p_value;
    // A verdict that rules the power law out names no alternatives, so the log-normal is looked
    // for only when the power law is kept.
    if (!StartsWith(test.verdict, "power law ruled out")) {
        EXPECT_NE(test.verdict.find("log-normal fits"), std::string::npos) << test.verdict;
    }
}

TEST(TailTest, TailsTooSmallToJudge) {
    struct Case {
        std::vector<std::int32_t> degrees;
        bool fitted;
        std::string verdict;
    };
    std::vector<std::int32_t> forty =
        testing::AsDegrees(testing::PowerLawAboveFlatBody(0, 40, 2.5, 1, 23));
    // Overwriting three draws with 1, 2 and 3 guarantees enough distinct degrees for a fit, so
    // this case fails on the size of its tail and not on the lack of a fit.
    forty[0] = 1;
    forty[1] = 2;
    forty[2] = 3;  // three distinct values at least
    // In the second case the zeros must be dropped before distinct degrees are counted; otherwise
    // there would be three and the sample would be fitted. The third gives only a prefix, because
    // n_tail depends on the xmin chosen; the full text is checked in the loop.
    const std::vector<Case> cases = {
        {{}, false, "tail too small to judge (0 distinct degrees, fewer than 3)"},
        {{2, 2, 3, 3, 0, 0}, false, "tail too small to judge (2 distinct degrees, fewer than 3)"},
        {forty, true, "tail too small to judge (n_tail = "},
    };
    for (const Case& c : cases) {
        const TailTest test = ComputeTailTest(c.degrees, Options(50));
        EXPECT_EQ(test.fit.has_value(), c.fitted);
        EXPECT_FALSE(test.judged());
        EXPECT_TRUE(test.alternatives.empty());
        EXPECT_TRUE(StartsWith(test.verdict, c.verdict)) << test.verdict;
        // The options are reported back even when no bootstrap was run.
        EXPECT_EQ(test.bootstrap_count, 50);
        EXPECT_EQ(test.seed, 5u);
        if (test.fit) {
            EXPECT_LT(test.fit->tail_count, kSmallestJudgedTail);
            EXPECT_EQ(test.verdict, "tail too small to judge (n_tail = " +
                                        std::to_string(test.fit->tail_count) + ")");
        }
    }
    // Degrees below 1 are left out of n.
    EXPECT_EQ(ComputeTailTest(std::vector<std::int32_t>{0, 1, 0, 2, 3}, Options(10)).sample_count,
              3);
}

TEST(TailTest, TheSameResultOnOneAndSevenThreads) {
    const std::vector<std::int32_t> degrees =
        testing::AsDegrees(testing::PowerLawAboveFlatBody(800, 1200, 2.8, 3, 24));
    const TailTest one = ComputeTailTest(degrees, Options(150, 1));
    const TailTest seven = ComputeTailTest(degrees, Options(150, 7));
    ASSERT_TRUE(one.judged() && seven.judged());
    EXPECT_EQ(one.bootstrap->at_least_as_far, seven.bootstrap->at_least_as_far);
    // Exact equality is meant: p is a count over the number of replicates, so equal counts give
    // the same bits.
    EXPECT_EQ(one.bootstrap->p_value, seven.bootstrap->p_value);
    EXPECT_EQ(one.verdict, seven.verdict);
}

// Sets just what the verdict cases need; `nested` follows from the name, as in a real comparison.
TailAlternative Compared(const char* name, long double ratio, long double p) {
    TailAlternative alternative;
    alternative.name = name;
    alternative.nested = std::string(name) == "power_law_cutoff";
    alternative.log_likelihood_ratio = ratio;
    alternative.p_value = p;
    return alternative;
}

TEST(TailTest, VerdictsInWords) {
    // A tail of 400 is large enough to be judged, so the verdict goes on to p and the
    // alternatives. `emplace` creates the optional fit and bootstrap before their fields are set.
    const auto judged = [](long double p, std::vector<TailAlternative> alternatives) {
        TailTest test;
        test.fit.emplace().tail_count = 400;
        test.bootstrap.emplace().p_value = p;
        test.alternatives = std::move(alternatives);
        return test;
    };
    TailTest no_fit;
    no_fit.distinct_count = 2;
    TailTest small;
    small.fit.emplace().tail_count = 12;
    struct Case {
        TailTest test;
        const char* verdict;
    };
    // An alternative goes unsaid only if its ratio is positive and its p below 0.1, like the
    // exponential at 9.0 with p = 0.01. A clear negative ratio reads "fits better", as the
    // cut-off's -2.5 at 0.025; an unclear one reads "fits as well" whatever its sign, as the
    // Poisson's 0.3 at 0.7. The limit is strict: p = 0.1 is kept and 0.099 is ruled out.
    const std::vector<Case> cases = {
        {no_fit, "tail too small to judge (2 distinct degrees, fewer than 3)"},
        {small, "tail too small to judge (n_tail = 12)"},
        {judged(0.0L, {Compared("log_normal", -40.0L, 0.0L)}),
         "power law ruled out (p = 0.00 < 0.1)"},
        {judged(0.099L, {}), "power law ruled out (p = 0.099 < 0.1)"},
        // Kept: an alternative it clearly beats goes unsaid, one it does not is named.
        {judged(0.42L,
                {Compared("log_normal", -0.81L, 0.42L), Compared("exponential", 9.0L, 0.01L),
                 Compared("poisson", 0.3L, 0.7L), Compared("power_law_cutoff", -2.5L, 0.025L)}),
         "power law plausible (p = 0.42); log-normal fits as well (LR = -0.8, p = 0.42); Poisson "
         "fits as well (LR = 0.3, p = 0.70); power law with cut-off fits better (LR = -2.5, p = "
         "0.03)"},
        {judged(0.1L,
                {Compared("log_normal", 12.0L, 0.0L), Compared("power_law_cutoff", 0.0L, 1.0L)}),
         "power law plausible (p = 0.10); power law with cut-off fits as well (LR = 0.0, p = "
         "1.00)"},
        {judged(0.5L, {Compared("exponential", 30.0L, 0.001L)}),
         "power law plausible (p = 0.50); it fits better than every alternative"},
        // A ratio that one decimal would show as 0.0 keeps three digits.
        {judged(0.5L, {Compared("log_normal", -0.0123L, 0.9L)}),
         "power law plausible (p = 0.50); log-normal fits as well (LR = -0.0123, p = 0.90)"},
    };
    for (const Case& c : cases) EXPECT_EQ(TailVerdict(c.test), c.verdict);
}

TEST(TailTest, PValueText) {
    struct Case {
        long double p;
        const char* text;
    };
    // Two decimals are the rule, but 0.095 and 0.0999 would then read 0.10 and seem to reach the
    // limit they fall below, so they keep more digits. From 0.1 on two decimals are enough.
    const std::vector<Case> cases = {
        {0.0L, "0.00"}, {0.004L, "0.00"}, {0.005L, "0.01"}, {0.095L, "0.095"}, {0.0999L, "0.0999"},
        {0.1L, "0.10"}, {0.42L, "0.42"},  {0.999L, "1.00"}, {1.0L, "1.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(PValueText(c.p), c.text) << static_cast<double>(c.p);
}

}  // namespace
}  // namespace lumova
