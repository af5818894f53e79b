/*
 * Checks the dispersion section of the report: skewness, aggregation index, H and E, with the
 * verdict after each pair. Degrees go through BuildDegreeClasses first, then
 * ComputeDispersionIndices turns its sorted list and sums into indices, and
 * AppendDispersionIndices writes them as lines. The tests compare the printed text, so they fix
 * number formatting as well as values. Degenerate degree lists must stop with a division by zero
 * once the heading is written.
 */
#include "degree/dispersion_indices.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "degree/degree_classes.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;

// Runs the stage on degrees given in any order, as the run would after BuildDegreeClasses.
Lines DispersionLines(const std::vector<std::int32_t>& degrees, Real80* mean = nullptr) {
    // The arithmetic environment is set up before any figure is computed, as the expected digits
    // and the faults depend on the floating-point state.
    SetUpArithmeticEnvironment();
    std::vector<std::int32_t> list = {0};
    list.insert(list.end(), degrees.begin(), degrees.end());
    const DegreeData data = BuildDegreeClasses(list);
    Report report;
    // The node count is taken from the caller's degrees, not from list, whose front 0 would make
    // it one too high.
    const DispersionIndices indices =
        ComputeDispersionIndices(static_cast<std::int32_t>(degrees.size()), data.SortedDegrees,
                                 data.DegreeSum, data.DegreePairSum);
    AppendDispersionIndices(indices, report);
    // Filled only after the lines were appended, so a fault on the way leaves the caller's value
    // untouched.
    if (mean != nullptr) *mean = indices.MeanDegree.value;
    return testing::LinesAfterReferenceBlock(report);
}

// Builds the eleven lines of a complete section. Numbers are passed as text because the report's
// rounding is part of the check: 4/3 is expected as 1.33333333333333. The verdicts are separate
// arguments, the first resting on the aggregation index and the second on H.
Lines ExpectedLines(const std::string& skewness, const std::string& aggregation,
                    const std::string& first_verdict, const std::string& h, const std::string& e,
                    const std::string& second_verdict) {
    return {"II. Network properties and network type detection",
            "",
            "Skewness of degree distribution: " + skewness,
            "",
            "Aggregation index of network: " + aggregation,
            first_verdict,
            "",
            "Variation coefficient H of network: " + h,
            "Entropy E of network: " + e,
            second_verdict,
            ""};
}

const std::string kRandom = "It is likely a random network.";
const std::string kComplex = "It is likely a complex network.";

// The mean is held apart from the lines because the section does not print it.
struct DispersionCase {
    std::string name;
    std::vector<std::int32_t> degrees;
    Real80 mean;
    Lines lines;
};

class DispersionIndicesTest : public ::testing::TestWithParam<DispersionCase> {};

TEST_P(DispersionIndicesTest, LinesAndMean) {
    Real80 mean = 0.0L;
    // This call also fills mean, so it has to come before the comparison below, which is exact to
    // the last bit.
    EXPECT_EQ(DispersionLines(GetParam().degrees, &mean), GetParam().lines);
    EXPECT_EQ(mean, GetParam().mean);
}

// H is V / μ and E is V - μ: TypicalRun gives 0.8 / 1.6 = 0.5 and 0.8 - 1.6 = -0.8. A verdict
// turns to complex only above 1.
INSTANTIATE_TEST_SUITE_P(
    Examples, DispersionIndicesTest,
    ::testing::Values(
        // μ = 1.6, V = 0.8: skewness 5 / (3 sqrt 0.8), aggregation 40/56.
        DispersionCase{"TypicalRun",
                       {1, 2, 3, 1, 1},
                       8.0L / 5,
                       ExpectedLines("1.86338998124982", "0.714285714285714", kRandom, "0.5",
                                     "-0.8", kRandom)},
        // μ = 5/3, V = 8/3: the verdicts are on the aggregation index and on H, not on E = 1.
        DispersionCase{
            "StarOfFive",
            {5, 1, 1, 1, 1, 1},
            10.0L / 6,
            ExpectedLines("0.918558653543692", "1.33333333333333", kComplex, "1.6", "1", kComplex)},
        DispersionCase{"Path",
                       {1, 2, 1},
                       4.0L / 3,
                       ExpectedLines("5.19615242270663", "0.5", kRandom, "0.25", "-1", kRandom)},
        // Both indices are exactly 1 here (3 * 14 / (6 * 7), and V = μ = 7/3): 1 is random.
        DispersionCase{"IndicesOfExactlyOne",
                       {4, 2, 1},
                       7.0L / 3,
                       ExpectedLines("1.96396101212393", "1", kRandom, "1", "0", kRandom)}),
    [](const ::testing::TestParamInfo<DispersionCase>& info) { return info.param.name; });

// Two nodes (N - 2 = 0) or equal degrees (V = 0): the skewness divides by zero, and nothing
// after the heading and its empty line is appended.
TEST(DispersionIndices, ZeroSkewnessDivisorEndsAfterTheHeading) {
    // The pair 2, 1 has unequal degrees, so there N - 2 = 0 alone makes the divisor zero; the
    // lists of three and five nodes reach zero through V alone.
    for (const std::vector<std::int32_t>& degrees :
         {std::vector<std::int32_t>{1, 1}, std::vector<std::int32_t>{2, 1},
          std::vector<std::int32_t>{2, 2, 2}, std::vector<std::int32_t>{3, 3, 3, 3, 3}}) {
        SetUpArithmeticEnvironment();
        std::vector<std::int32_t> list = {0};
        list.insert(list.end(), degrees.begin(), degrees.end());
        const DegreeData data = BuildDegreeClasses(list);
        Report report;
        try {
            // ComputeDispersionIndices is not given the report, so the heading expected below can
            // be there only if it returns normally and the fault surfaces while appending.
            AppendDispersionIndices(
                ComputeDispersionIndices(static_cast<std::int32_t>(degrees.size()),
                                         data.SortedDegrees, data.DegreeSum, data.DegreePairSum),
                report);
            // Reached only when nothing was thrown; without it a missing fault would not be
            // reported as such.
            ADD_FAILURE() << "no fault for " << degrees.size() << " degrees";
        } catch (const ArithmeticFailure& failure) {
            EXPECT_EQ(failure.fault(), ArithmeticFault::kDivisionByZero);
        }
        EXPECT_EQ(testing::LinesAfterReferenceBlock(report),
                  (Lines{"II. Network properties and network type detection", ""}));
    }
}

}  // namespace
}  // namespace lumova
