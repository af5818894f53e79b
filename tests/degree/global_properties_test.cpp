/*
 * Checks the network-wide figures as lines of text: the node and link totals, then the degrees and
 * three ratios made from them. Each test hands a new Report to the function under test and looks
 * only past the nine lines that such a report already holds, which is why the offsets are 9 and
 * 11.
 */
#include "degree/global_properties.hpp"

#include <gtest/gtest.h>

#include "degree/network_totals.hpp"
#include "ground/arithmetic_environment.hpp"

namespace lumova {
namespace {

TEST(ReportNetworkTotals, SixLines) {
    Report report;
    ReportNetworkTotals(5, 4, report);
    const std::vector<std::string> expected = {"",
                                               "I. Global properties of network",
                                               "",
                                               "Total number of nodes=5",
                                               "Total number of links=4",
                                               ""};
    EXPECT_EQ(std::vector<std::string>(report.Lines().begin() + 9, report.Lines().end()), expected);
}

TEST(ReportGlobalProperties, TypicalRunDegreesAndValues) {
    // a - b - c - d
    //         |
    //         e
    SetUpArithmeticEnvironment();
    const AdjacencyMatrix m = AdjacencyFromPairs(5, {{1, 2}, {2, 3}, {3, 4}, {3, 5}});
    Report report;
    std::vector<long double> centrality;
    const std::vector<std::int32_t> degrees = ReportGlobalProperties(5, 4, m, centrality, report);
    // Nodes count from 1, so slot 0 holds a 0 filler in both lists; node 3, with three links,
    // holds 3.
    EXPECT_EQ(degrees, (std::vector<std::int32_t>{0, 1, 2, 3, 1, 1}));
    EXPECT_EQ(centrality, (std::vector<long double>{0, 1, 2, 3, 1, 1}));
    // With N = 5 and L = 4 the three figures are 2L/N = 8/5, L/N = 4/5 and 2L/(N*N - N) = 8/20.
    const std::vector<std::string> expected = {"Clustering coefficient of network: 1.6",
                                               "Mean link density of network: 0.8",
                                               "Connectance of network: 0.4", ""};
    EXPECT_EQ(std::vector<std::string>(report.Lines().begin() + 9, report.Lines().end()), expected);
}

TEST(ReportGlobalProperties, ConnectanceBeyondThe32BitRange) {
    // 50,000 nodes: N*N - N is about 2.5e9, past the 32-bit range; 2L likewise for L > 2^30.
    SetUpArithmeticEnvironment();
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (int i = 2; i <= 50000; ++i) pairs.emplace_back(1, i);
    const AdjacencyMatrix m = AdjacencyFromPairs(50000, pairs);
    Report report;
    std::vector<long double> centrality;
    // The link count passed in is far above the star's 49,999 pairs: 3,000,000,000 / 2,499,950,000
    // = 1.200024 shows that connectance takes L from the argument.
    ReportGlobalProperties(50000, 1'500'000'000, m, centrality, report);
    EXPECT_EQ(report.Lines()[11], "Connectance of network: 1.20002400048001");
}

}  // namespace
}  // namespace lumova
