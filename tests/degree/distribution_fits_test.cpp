// The binomial, Poisson and exponential fits and the chi-square they share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "degree/binomial_fit.hpp"
#include "degree/exponential_fit.hpp"
#include "degree/occupied_class_chi_square.hpp"
#include "degree/poisson_fit.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;

const std::string kLambdaText(kLambda);

// The typical run: degrees 3, 2, 1, 1, 1, so N = 5, μ = 1.6, s = 1, w = 0.2, the occupied
// counts are 3 (degree 1, class 1) and 1 (degree 2, class 6), and the 3 is in no class.
constexpr std::int32_t kNodes = 5;
const Real80 kMean = 8.0L / 5;
const std::vector<float> kOccupied = {0.0F, 3.0F, 1.0F};
const std::vector<std::int32_t> kSorted = {0, 3, 2, 1, 1, 1};
const std::vector<std::int32_t> kClasses = {0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0};

TEST(BinomialFit, TypicalRun) {
    SetUpArithmeticEnvironment();
    Report report;
    AppendBinomialFit(ComputeBinomialFit(kNodes, 2, kOccupied), report);
    // X = 0.25 plus about 2.2e-16 from B[1] = 0.2 narrowed to 0.20000000298...
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report),
              (Lines{"Binomial distribution Chi-square:=0.25", "Binomial p:=0.2",
                     "Node degrees are binomially distributed. ", "It is likely a random network. ",
                     ""}));
}

TEST(BinomialFit, DivisorBeyondThe32BitRange) {
    // (m - 1) N = 9 * 300,000,000 would wrap as a 32-bit product; p = 45 / 2.7e9.
    SetUpArithmeticEnvironment();
    Report report;
    AppendBinomialFit(ComputeBinomialFit(300'000'000, 10, std::vector<float>(11, 1.0F)), report);
    EXPECT_EQ(report.Lines().at(ReferenceBlock().size() + 1), "Binomial p:=1.66666666666667E-8");
}

TEST(BinomialFit, OneOccupiedClassEndsBeforeTheBlock) {
    SetUpArithmeticEnvironment();
    Report report;
    try {
        AppendBinomialFit(ComputeBinomialFit(3, 1, {0.0F, 2.0F}), report);
        ADD_FAILURE() << "p = 0/0 raised no fault";
    } catch (const ArithmeticFailure& failure) {
        EXPECT_EQ(failure.fault(), ArithmeticFault::kInvalidOperation);
    }
    EXPECT_EQ(report.Lines().size(), ReferenceBlock().size());
}

TEST(PoissonFit, TypicalRun) {
    SetUpArithmeticEnvironment();
    Report report;
    AppendPoissonFit(ComputePoissonFit(kNodes, 2, kOccupied, kMean), report);
    EXPECT_EQ(
        testing::LinesAfterReferenceBlock(report),
        (Lines{"Poisson distribution Chi-square:=4.15924217160903",
               "Poisson distribution " + kLambdaText + ":=1.6",
               "Node degrees are Poisson distributed. ", "It is likely a random network.", ""}));
}

TEST(PoissonFit, ProbabilitiesThatNarrowToZeroRaiseNoFault) {
    // μ = 200: P0 = e^-200 keeps its 80 bits, but 200 P0 is below the 32-bit range.
    SetUpArithmeticEnvironment();
    Report report;
    AppendPoissonFit(ComputePoissonFit(10, 3, {0.0F, 4.0F, 3.0F, 3.0F}, 200.0L), report);
    EXPECT_EQ(PendingArithmeticFault(), ArithmeticFault::kNone);
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report).at(2),
              "It is likely not a random network.");
}

TEST(OccupiedClassChiSquare, ClassesAgainstTheirObservedCounts) {
    SetUpArithmeticEnvironment();
    struct Case {
        const char* why;
        std::int32_t nodes;
        std::vector<float> observed;
        Real80 zero_class;
        std::vector<float> probabilities;
        Real80 chi_square;
    };
    const Case cases[] = {
        {"exact fit", 8, {0, 4, 2, 2}, 0.5L, {0, 0.25F, 0.25F}, 0.0L},
        // (4 - 2)^2 / 4 + (2 - 4)^2 / 2 + (2 - 2)^2 / 2
        {"over and under", 8, {0, 2, 4, 2}, 0.5L, {0, 0.25F, 0.25F}, 1.0L + 2.0L},
        // A probability of 0 divides by the observed count: it adds exactly that count.
        {"zero class probability", 8, {0, 4, 3, 1}, 0.5L, {0, 0.0F, 0.25F}, 3.0L + 0.5L},
        {"zero P0", 8, {0, 5, 2}, 0.0L, {0, 0.25F}, 5.0L + 0.0L},
        // The stored 32-bit B[1] = 0.2F, not 0.2: X is 0.25 plus (5 B1 - 1)^2 / (5 B1).
        {"narrowed probability",
         5,
         {0, 3, 1},
         0.8L,
         {0, 0.2F},
         0.25L +
             [] {
                 const Real80 e = 5.0L * static_cast<Real80>(0.2F);
                 return (e - 1.0L) * (e - 1.0L) / e;
             }()},
    };
    for (const Case& c : cases) {
        const auto m = static_cast<std::int32_t>(c.observed.size()) - 1;
        EXPECT_EQ(OccupiedClassChiSquare(c.nodes, m, c.observed, c.zero_class, c.probabilities),
                  c.chi_square)
            << c.why;
    }
    EXPECT_EQ(PendingArithmeticFault(), ArithmeticFault::kNone);
}

TEST(ExponentialFit, TypicalRun) {
    // Classes 1 and 6 with the points 1.1, 1.3 and 2.1, 2.3 add about 24.7604 and 4.48213.
    SetUpArithmeticEnvironment();
    Report report;
    AppendExponentialFit(ComputeExponentialFit(kNodes, kSorted, 10, 2.0L / 10, kClasses, kMean),
                         report);
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report),
              (Lines{"Exponential distribution Chi-square:=29.2425161546198",
                     "Exponential distribution " + kLambdaText +
                         "(Exponential distri.: F(x)=1-e^(-" + kLambdaText +
                         "x), x\xA1\xDD"
                         "0; x: node degree):=0.625",
                     "Node degrees are not exponentially distributed.", ""}));
}

// A hub with seven leaves and four nodes with two leaves each: the exponentials of its classes
// are hard cases, and with the C library's expl the chi-square's last digit reads 7. Every
// exponential correctly rounded, the whole report says 8.
TEST(ExponentialFit, WholeReportWithHardExponentials) {
    const std::string network =
        "h,a1,x\nh,a2,x\nh,a3,x\nh,a4,x\nh,a5,x\nh,a6,x\nh,a7,x\n"
        "c1,p1,x\nc1,q1,x\nc2,p2,x\nc2,q2,x\nc3,p3,x\nc3,q3,x\nc4,p4,x\nc4,q4,x\n";
    const Lines lines = testing::AnalysisLines(network);
    std::string chi_square;
    for (const std::string& line : lines) {
        if (line.rfind("Exponential distribution Chi-square:=", 0) == 0) chi_square = line;
    }
    EXPECT_EQ(chi_square, "Exponential distribution Chi-square:=56.4213948889738");
}

// The expected counts kept for the views are the very ones each chi-square compares with:
// summed the chi-square's way, they give its statistic to the last bit.
TEST(DistributionFits, ExpectedCountsAreTheOnesTheChiSquareUses) {
    SetUpArithmeticEnvironment();
    const auto occupied_sum = [](const std::vector<Real80>& expected) {
        Real80 sum = 0.0L;
        for (std::size_t j = 0; j < expected.size(); ++j) {
            const Real80 observed = kOccupied[j + 1];
            const Real80 divisor = expected[j] == 0.0L ? observed : expected[j];
            const Real80 difference = expected[j] - observed;
            sum += difference * difference / divisor;
        }
        return sum;
    };
    const BinomialFit binomial = ComputeBinomialFit(kNodes, 2, kOccupied);
    ASSERT_EQ(binomial.ExpectedCounts.size(), 2u);
    EXPECT_EQ(occupied_sum(binomial.ExpectedCounts), binomial.ChiSquare.value);
    const PoissonFit poisson = ComputePoissonFit(kNodes, 2, kOccupied, kMean);
    ASSERT_EQ(poisson.ExpectedCounts.size(), 2u);
    EXPECT_EQ(occupied_sum(poisson.ExpectedCounts), poisson.ChiSquare.value);

    const ExponentialFit exponential =
        ComputeExponentialFit(kNodes, kSorted, 10, 2.0L / 10, kClasses, kMean);
    ASSERT_EQ(exponential.ExpectedCounts.size(), 11u);
    Real80 sum = 0.0L;
    for (std::size_t j = 1; j <= 10; ++j) {
        EXPECT_GT(exponential.ExpectedCounts[j], 0.0L) << j;
        if (kClasses[j] == 0) continue;
        const Real80 difference = static_cast<Real80>(kClasses[j]) - exponential.ExpectedCounts[j];
        sum += difference * difference / exponential.ExpectedCounts[j];
    }
    EXPECT_EQ(sum, exponential.ChiSquare.value);
}

TEST(ExponentialFit, EmptyClassesAddNothing) {
    // Class 1 of the typical run emptied: only class 6 adds (about 4.48213), whatever the
    // model expects in class 1 and in the eight other empty classes.
    SetUpArithmeticEnvironment();
    Report report;
    AppendExponentialFit(ComputeExponentialFit(kNodes, kSorted, 10, 2.0L / 10,
                                               {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, kMean),
                         report);
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report).at(0),
              "Exponential distribution Chi-square:=4.4821324100278");
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report).at(2),
              "Node degrees are exponentially distributed.");
}

// A statistic equal to the critical 20.09 (the nearest 80-bit value) fits; the next larger
// 80-bit value does not, for each of the three chi-square fits.
TEST(ChiSquareVerdicts, CriticalValueFitsTheNextLargerDoesNot) {
    const Real80 critical = 20.09L;
    const Real80 above = NextAfter(critical, std::numeric_limits<Real80>::infinity());
    struct Fit {
        const char* name;
        std::function<void(Real80, Report&)> block;
        Lines fits;
        Lines fails;
    };
    const Fit fits[] = {
        {"binomial",
         [](Real80 x, Report& r) {
             AppendBinomialFit({{0.5L}, {x}, {}}, r);
         },
         {"Node degrees are binomially distributed. ", "It is likely a random network. "},
         {"It is likely not a random network."}},
        {"Poisson",
         [](Real80 x, Report& r) {
             AppendPoissonFit({{x}, 2.0L, {}}, r);
         },
         {"Node degrees are Poisson distributed. ", "It is likely a random network."},
         {"It is likely not a random network."}},
        {"exponential",
         [](Real80 x, Report& r) {
             AppendExponentialFit({{x}, {0.5L}, {}}, r);
         },
         {"Node degrees are exponentially distributed."},
         {"Node degrees are not exponentially distributed."}},
    };
    for (const Fit& fit : fits) {
        const std::pair<Real80, Lines> outcomes[] = {{critical, fit.fits}, {above, fit.fails}};
        for (const auto& [statistic, verdict] : outcomes) {
            Report report;
            fit.block(statistic, report);
            const Lines lines = testing::LinesAfterReferenceBlock(report);
            ASSERT_EQ(lines.size(), 2 + verdict.size() + 1) << fit.name;
            EXPECT_EQ(Lines(lines.begin() + 2, lines.end() - 1), verdict) << fit.name;
            EXPECT_EQ(lines.back(), "") << fit.name;
        }
    }
}

}  // namespace
}  // namespace lumova
