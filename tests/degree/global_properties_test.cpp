#include "degree/global_properties.hpp"

#include <gtest/gtest.h>

#include "degree/network_totals.hpp"
#include "ground/arithmetic_environment.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::LinesAfterReferenceBlock;

TEST(NetworkTotals, SixLines) {
    Report report;
    AppendNetworkTotals({5, 4}, report);
    const std::vector<std::string> expected = {"",
                                               "I. Global properties of network",
                                               "",
                                               "Total number of nodes=5",
                                               "Total number of links=4",
                                               ""};
    EXPECT_EQ(LinesAfterReferenceBlock(report), expected);
}

TEST(GlobalProperties, TypicalRunDegreesAndValues) {
    // a - b - c - d
    //         |
    //         e
    SetUpArithmeticEnvironment();
    const AdjacencyMatrix m = AdjacencyFromPairs(5, {{1, 2}, {2, 3}, {3, 4}, {3, 5}});
    Report report;
    const GlobalProperties properties = ComputeGlobalProperties(5, 4, m);
    AppendGlobalProperties(properties, report);
    EXPECT_EQ(properties.Degrees, (std::vector<std::int32_t>{0, 1, 2, 3, 1, 1}));
    EXPECT_EQ(properties.MeanDegree.value, 1.6L);
    const std::vector<std::string> expected = {"Clustering coefficient of network: 1.6",
                                               "Mean link density of network: 0.8",
                                               "Connectance of network: 0.4", ""};
    EXPECT_EQ(LinesAfterReferenceBlock(report), expected);
}

TEST(GlobalProperties, ConnectanceBeyondThe32BitRange) {
    // 50,000 nodes: N*N - N is about 2.5e9, past the 32-bit range; 2L likewise for L > 2^30.
    SetUpArithmeticEnvironment();
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (int i = 2; i <= 50000; ++i) pairs.emplace_back(1, i);
    const AdjacencyMatrix m = AdjacencyFromPairs(50000, pairs);
    Report report;
    AppendGlobalProperties(ComputeGlobalProperties(50000, 1'500'000'000, m), report);
    EXPECT_EQ(report.Lines()[11], "Connectance of network: 1.20002400048001");
}

TEST(GlobalProperties, OneNodeEndsAtTheConnectanceWithTheLinesBeforeIt) {
    // A single node linked to itself: 2L / 0 at the connectance. The two values before it were
    // formed cleanly and keep their lines, although the fault is pending when they are appended.
    SetUpArithmeticEnvironment();
    const AdjacencyMatrix m = AdjacencyFromPairs(1, {{1, 1}});
    const GlobalProperties properties = ComputeGlobalProperties(1, 1, m);
    EXPECT_TRUE(properties.MeanLinkDensity.clean());
    EXPECT_EQ(properties.Connectance.fault, ArithmeticFault::kDivisionByZero);
    Report report;
    EXPECT_THROW(AppendGlobalProperties(properties, report), ArithmeticFailure);
    EXPECT_EQ(LinesAfterReferenceBlock(report),
              (std::vector<std::string>{"Clustering coefficient of network: 1",
                                        "Mean link density of network: 1"}));
    // The fault set aside for the lines is pending again afterwards.
    EXPECT_EQ(PendingArithmeticFault(), ArithmeticFault::kDivisionByZero);
}

}  // namespace
}  // namespace lumova
