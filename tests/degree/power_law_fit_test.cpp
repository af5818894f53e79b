/*
 * Checks the power-law fit of degree lists in three ways: worked examples with known results, the
 * edges where the outcome changes, and a randomized comparison with a slower literal version. The
 * fit tries degrees as the lower cut-off xmin, scores each by a D statistic and keeps the
 * smallest; the append step then turns the chosen fit into report lines. Lists reach the fit in
 * descending order from index 1, and each test prepares the arithmetic environment before it
 * computes anything. Exact comparisons are deliberate, since the report prints enough digits to
 * expose a small rounding difference.
 */
#include "degree/power_law_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ground/arithmetic_environment.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"
#include "tests/support/literal_power_law_fit.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Degrees = std::vector<std::int32_t>;
using Lines = std::vector<std::string>;

// A 1-based SortedDegrees list from degrees in any order.
Degrees SortedList(Degrees degrees) {
    // Sorting comes before the insert, so that the placeholder 0 stays at index 0 instead of
    // sinking to the end: 1, 3, 2 becomes 0, 3, 2, 1.
    std::sort(degrees.begin(), degrees.end(), std::greater<>());
    degrees.insert(degrees.begin(), 0);
    return degrees;
}

// Skips the unused slot 0, so the first text belongs to candidate 1. The values are floats, hence
// 1/3 reads 0.333333343267441 rather than 0.333333333333333.
std::vector<std::string> Formatted(const std::vector<float>& values) {
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < values.size(); ++i) texts.push_back(FormatReal(values[i]));
    return texts;
}

// One degree list with everything expected of its fit. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits or underscores.
struct ExampleCase {
    std::string name;
    Degrees degrees;
    // One text per candidate, from the smallest degree upwards. The largest degree is no
    // candidate: 8, 4, 3, 2, 1 gives four entries.
    std::vector<std::string> candidate_d;
    std::int32_t xmin;
    // Counts every degree at or above xmin, repeats included.
    std::int32_t tail_count;
    Lines lines;
};

// Compared byte for byte, so this source's encoding must not matter: the special characters are
// byte escapes. A hex escape runs on through any hex digit after it; here a bracket and an x end
// them.
const std::string kVerdict =
    "Node degrees are power-law distributed (Power law distri.: p(x)=x^(-\xA6\xC1), "
    "x\xA1\xDDxmin; x: node degree), thus it is a scale-free complex network.";
const std::string kDLabel =
    "Power law distribution Kolmogorov-Smirnov goodness-of-fit statistic D:=";
const std::string kAlphaLabel = "Power law \xA6\xC1:=";

class PowerLawExamples : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(PowerLawExamples, CandidatesChoiceAndLines) {
    const ExampleCase& c = GetParam();
    SetUpArithmeticEnvironment();
    const Degrees sorted = SortedList(c.degrees);
    const PowerLawFit fit = FitPowerLaw(sorted);
    EXPECT_EQ(Formatted(fit.CandidateD), c.candidate_d);
    EXPECT_EQ(fit.Xmin, c.xmin);
    EXPECT_EQ(fit.TailCount, c.tail_count);
    Report report;
    AppendPowerLawFit(fit, report);
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PowerLawExamples,
    ::testing::Values(
        // Tail 1, 1, 2 with exponent 3 / ln 2: D is the float nearest 1/3, α = 3 / ln 2 + 1.
        ExampleCase{"PathOfThree",
                    {2, 1, 1},
                    {"0.333333343267441"},
                    1,
                    3,
                    {kDLabel + "0.333333343267441", kVerdict, kAlphaLabel + "5.32808512266689",
                     "Power law xmin:=1", ""}},
        // The recounted tail 8, 4, 3: α = 3 / (ln(8/3) + ln(4/3)) + 1.
        ExampleCase{"FourCandidates",
                    {8, 4, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                    {"0.5", "0.428571432828903", "0.235024213790894", "0.364664733409882"},
                    3,
                    3,
                    {kDLabel + "0.235024213790894", kVerdict, kAlphaLabel + "3.36497691410348",
                     "Power law xmin:=3", ""}},
        ExampleCase{"TypicalRun",
                    {3, 2, 1, 1, 1},
                    {"0.400000005960464", "0.364664733409882"},
                    2,
                    2,
                    {kDLabel + "0.364664733409882", kVerdict, kAlphaLabel + "5.93260692475286",
                     "Power law xmin:=2", ""}},
        // D = 0.6667 is above 1.63 / sqrt 6 = 0.6654: no verdict line. Two distinct degrees:
        // the smaller is the only candidate.
        ExampleCase{"StarOfFive",
                    {5, 1, 1, 1, 1, 1},
                    {"0.666666686534882"},
                    1,
                    6,
                    {kDLabel + "0.666666686534882", kAlphaLabel + "4.72800960735767",
                     "Power law xmin:=1", ""}},
        // Candidates 1 and 2 reach the same smallest D: the smaller degree wins.
        ExampleCase{"TieGoesToTheSmallerDegree",
                    {3, 2, 2, 1, 1, 1},
                    {"0.333333343267441", "0.333333343267441"},
                    1,
                    6,
                    {kDLabel + "0.333333343267441", kVerdict, kAlphaLabel + "3.41457762629107",
                     "Power law xmin:=1", ""}}),
    [](const ::testing::TestParamInfo<ExampleCase>& info) { return info.param.name; });

// With the largest degree excluded, 4, 4, 4 leaves no candidate and xmin stays 0.
TEST(PowerLawFit, OneDistinctDegreeEndsBeforeTheBlock) {
    SetUpArithmeticEnvironment();
    Report report;
    try {
        AppendPowerLawFit(FitPowerLaw(SortedList({4, 4, 4})), report);
        ADD_FAILURE() << "xmin = 0 raised no fault";
    } catch (const ArithmeticFailure& failure) {
        EXPECT_EQ(failure.fault(), ArithmeticFault::kDivisionByZero);
    }
    // The report holds the reference block from the start, so an equal size means that no line of
    // the fit was added.
    EXPECT_EQ(report.Lines().size(), ReferenceBlock().size());
}

// The verdict needs D strictly below 1.63 / sqrt(n): equal gives no line, one 80-bit step
// below gives it.
TEST(PowerLawFit, VerdictBoundaryIsStrict) {
    SetUpArithmeticEnvironment();
    for (const std::int32_t n : {2, 3, 7, 16, 1000}) {
        const Real80 critical = 1.63L / Sqrt(static_cast<Real80>(n));
        // Filled by hand, so that D can sit exactly on the threshold, which a real degree list
        // would hardly hit.
        PowerLawFit fit;
        fit.PowerLawAlpha = 2.5L;
        fit.Xmin = 4;
        fit.TailCount = n;
        fit.Threshold.value = critical;
        fit.PowerLawD = critical;
        Report at;
        AppendPowerLawFit(fit, at);
        // Four lines are D, α, xmin and the closing empty line; the verdict would be a fifth, in
        // second place.
        EXPECT_EQ(testing::LinesAfterReferenceBlock(at).size(), 4u) << n;
        fit.PowerLawD = NextAfter(critical, 0.0L);
        Report below;
        AppendPowerLawFit(fit, below);
        // Must stop the test on a mismatch, because the next line indexes into the result.
        ASSERT_EQ(testing::LinesAfterReferenceBlock(below).size(), 5u) << n;
        EXPECT_EQ(testing::LinesAfterReferenceBlock(below)[1], kVerdict) << n;
    }
}

// Seeded degree sequences of many shapes: the fast scan gives every CandidateD, D, Xmin, the
// tail and α bit for bit as the literal steps do.
TEST(PowerLawFit, FastScanMatchesTheLiteralSteps) {
    SetUpArithmeticEnvironment();
    // The fixed seed makes a failing trial repeatable with the same standard library. All shapes
    // draw from this one generator, so adding or reordering a draw changes every later trial.
    std::mt19937_64 random(77);
    // Both bounds are included. They are 64-bit so that a container size can be passed; the result
    // is narrowed, so bounds must stay within the 32-bit range.
    auto uniform = [&random](std::int64_t low, std::int64_t high) {
        return static_cast<std::int32_t>(
            std::uniform_int_distribution<std::int64_t>(low, high)(random));
    };
    const std::vector<std::function<Degrees()>> shapes = {
        // Few distinct values, many ties.
        [&] {
            Degrees d(static_cast<std::size_t>(uniform(2, 400)));
            const std::int32_t top = uniform(2, 12);
            for (std::int32_t& x : d) x = uniform(1, top);
            return d;
        },
        // Wide uniform spread: mostly distinct.
        [&] {
            Degrees d(static_cast<std::size_t>(uniform(2, 150)));
            for (std::int32_t& x : d) x = uniform(1, 500);
            return d;
        },
        // Heavy, long tails reaching past 10,000.
        [&] {
            // Inverse-transform sampling: with low = 3, gamma = 2 and v = 0.25 the degree is 3 *
            // 0.25^-1 = 12. The lower bound of v keeps the power finite, and the cap at 80,000 is
            // applied before the cast because the power can reach about 1e15, far outside the
            // 32-bit range.
            Degrees d(static_cast<std::size_t>(uniform(50, 1000)));
            const double gamma = std::uniform_real_distribution<double>(1.6, 3.5)(random);
            const std::int32_t low = uniform(1, 5);
            for (std::int32_t& x : d) {
                const double v = std::uniform_real_distribution<double>(1e-9, 1.0)(random);
                x = static_cast<std::int32_t>(
                    std::min(80000.0, std::floor(low * std::pow(v, -1.0 / (gamma - 1.0)))));
            }
            return d;
        },
        // One huge run of equal degrees and a few above it.
        [&] {
            Degrees d(static_cast<std::size_t>(uniform(1000, 6000)), uniform(1, 30));
            // The number of raises is drawn once. At most 40 of at least 1000 entries are raised,
            // so the run survives and two distinct degrees are certain; an entry hit twice adds up
            // both raises.
            for (std::int32_t i = 0, extra = uniform(1, 40); i < extra; ++i) {
                d[static_cast<std::size_t>(uniform(0, static_cast<std::int64_t>(d.size()) - 1))] +=
                    uniform(1, 3000);
            }
            return d;
        },
        // Exactly two distinct degrees.
        [&] {
            Degrees d(static_cast<std::size_t>(uniform(2, 500)), uniform(1, 100));
            d[0] += uniform(1, 20000);
            // About a quarter of the others join the larger degree. In a short list all of them
            // may, which leaves one distinct degree.
            for (std::size_t i = 1; i < d.size(); ++i) {
                if (uniform(0, 3) == 0) d[i] = d[0];
            }
            return d;
        },
        // Large degrees only, all above 10,000.
        [&] {
            Degrees d(static_cast<std::size_t>(uniform(2, 150)));
            for (std::int32_t& x : d) x = uniform(10000, 70000);
            return d;
        },
    };
    int compared = 0;
    for (int trial = 0; trial < 240; ++trial) {
        const Degrees degrees = shapes[static_cast<std::size_t>(trial) % shapes.size()]();
        // A single distinct degree ends in a division by zero instead of a fit, so such a draw is
        // skipped. Every shape makes at least two entries, so both iterators can be dereferenced.
        if (*std::min_element(degrees.begin(), degrees.end()) ==
            *std::max_element(degrees.begin(), degrees.end())) {
            continue;
        }
        const Degrees sorted = SortedList(degrees);
        const PowerLawFit fast = FitPowerLaw(sorted);
        const PowerLawFit literal = testing::LiteralPowerLawFit(sorted);
        ASSERT_EQ(fast.XminCandidates, literal.XminCandidates) << "trial " << trial;
        ASSERT_EQ(fast.CandidateD.size(), literal.CandidateD.size()) << "trial " << trial;
        // Runs only after the sizes were found equal, which keeps both indexes in range.
        for (std::size_t c = 1; c < fast.CandidateD.size(); ++c) {
            ASSERT_EQ(fast.CandidateD[c], literal.CandidateD[c]) << "trial " << trial << " c " << c;
        }
        ASSERT_EQ(fast.PowerLawD, literal.PowerLawD) << "trial " << trial;
        ASSERT_EQ(fast.Xmin, literal.Xmin) << "trial " << trial;
        ASSERT_EQ(fast.TailCount, literal.TailCount) << "trial " << trial;
        ASSERT_EQ(fast.PowerLawAlpha, literal.PowerLawAlpha) << "trial " << trial;
        ++compared;
    }
    // Guards against a test that passes by skipping: each of the six shapes gets 40 of the 240
    // trials, and at most 39 trials may be skipped.
    EXPECT_GT(compared, 200);
    EXPECT_EQ(PendingArithmeticFault(), ArithmeticFault::kNone);
}

}  // namespace
}  // namespace lumova
