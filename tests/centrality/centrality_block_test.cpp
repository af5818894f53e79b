#include "centrality/centrality_block.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "centrality/degree_centrality.hpp"
#include "ground/arithmetic_environment.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;

NodeTable NodesOfLinks(const std::vector<std::pair<std::string, std::string>>& links) {
    LinkTable table;
    for (const auto& [a, b] : links) table.records.push_back({a, b, "x"});
    return BuildNodeTable(table);
}

TEST(ReportDegreeCentrality, PathOfThreeNodes) {
    // x - y - z
    SetUpArithmeticEnvironment();
    const NodeTable nodes = NodesOfLinks({{"x", "y"}, {"y", "z"}});
    std::vector<long double> values = {0, 1, 2, 1};
    std::vector<std::int32_t> rank_order;
    Report report;
    ReportDegreeCentrality(values, rank_order, nodes, report);
    const Lines expected = {
        "III. Node centralities",
        "",
        "Degree centrality",
        "",
        "Rank     Node     Degree centrality",
        "1     y     2",
        "2     x     1",
        "3     z     1",
        "",
        "In terms of degree centrality, y and x, etc., are the most crucial nodes in the network.",
        "And z and x, etc., are the most trivial nodes in the network.",
        "",
    };
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report), expected);
    EXPECT_EQ(rank_order, (std::vector<std::int32_t>{0, 2, 1, 3}));
}

TEST(ReportCentralityBlock, RowsShowTheValuesAfterTheExchanges) {
    // Closeness of x - y - z: the rounded 1/3 of x ends up behind z's untouched one.
    SetUpArithmeticEnvironment();
    const NodeTable nodes = NodesOfLinks({{"x", "y"}, {"y", "z"}});
    std::vector<long double> values = {0, 1.0L / 3.0L, 1.0L / 2.0L, 1.0L / 3.0L};
    std::vector<std::int32_t> rank_order;
    Report report;
    ReportCentralityBlock("In terms of closeness centrality, ", values, rank_order, nodes, report);
    const Lines expected = {
        "1     y     0.5",
        "2     z     0.333333333333333",
        "3     x     0.333333333333333",
        "",
        ("In terms of closeness centrality, y and z, etc., are the most crucial nodes in the "
         "network."),
        "And x and z, etc., are the most trivial nodes in the network.",
        "",
    };
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report), expected);
}

TEST(ReportCentralityBlock, NamesAreWrittenAsStored) {
    // Inner blanks, a NUL byte, a code-page-936 pair and the spelling of the first appearance.
    SetUpArithmeticEnvironment();
    const std::string nul_name("a\0b", 3);
    const NodeTable nodes = NodesOfLinks(
        {{"New  York", nul_name}, {"\xB1\xB1\xBE\xA9", "new  york"}, {"", "New  York"}});
    ASSERT_EQ(nodes.NodeCount(), 4);
    std::vector<long double> values = {0, 3, 1, 2, 0.25L};
    std::vector<std::int32_t> rank_order;
    Report report;
    ReportCentralityBlock("Lead: ", values, rank_order, nodes, report);
    const Lines expected = {
        "1     New  York     3",
        "2     " + std::string("\xB1\xB1\xBE\xA9") + "     2",
        "3     " + nul_name + "     1",
        "4          0.25",
        "",
        "Lead: New  York and \xB1\xB1\xBE\xA9, etc., are the most crucial nodes in the network.",
        "And  and " + nul_name + ", etc., are the most trivial nodes in the network.",
        "",
    };
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report), expected);
}

TEST(ReportCentralityBlock, PendingFaultEndsTheRunBeforeTheFirstRow) {
    // A closeness of 1/0 has raised division by zero before the block is reached.
    SetUpArithmeticEnvironment();
    const NodeTable nodes = NodesOfLinks({{"x", "y"}, {"y", "z"}});
    volatile long double zero = 0.0L;
    std::vector<long double> values = {0, 1.0L / zero, 0.5L, 1.0L / 3.0L};
    std::vector<std::int32_t> rank_order;
    Report report;
    EXPECT_THROW(ReportCentralityBlock("Lead ", values, rank_order, nodes, report),
                 ArithmeticFailure);
    EXPECT_EQ(report.Lines().size(), ReferenceBlock().size());
    SetUpArithmeticEnvironment();
}

TEST(ReportCentralityBlock, FewerThanTwoNodesIsRefused) {
    const NodeTable nodes = NodesOfLinks({{"x", "x"}});
    std::vector<long double> values = {0, 1};
    std::vector<std::int32_t> rank_order;
    Report report;
    EXPECT_THROW(ReportCentralityBlock("Lead ", values, rank_order, nodes, report),
                 std::logic_error);
    EXPECT_EQ(report.Lines().size(), ReferenceBlock().size());
}

// The degree block of the bundled example, from the section III heading to the closeness
// heading, against the same lines of the independently computed report.
TEST(ReportDegreeCentrality, BundledExampleMatchesItsGoldenLines) {
    const std::string golden =
        testing::ReadFileBytes(testing::SourcePath("tests/data/karate.report-body.txt"));
    ASSERT_FALSE(golden.empty());
    Lines golden_lines;
    for (std::size_t start = 0; start < golden.size();) {
        const std::size_t end = golden.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        golden_lines.push_back(golden.substr(start, end - start));
        start = end + 2;
    }
    const Lines run =
        testing::AnalysisLines(testing::ReadFileBytes(testing::SourcePath("examples/karate.txt")));

    auto degree_block = [](const Lines& lines) {
        const auto begin = std::find(lines.begin(), lines.end(), "III. Node centralities");
        const auto end = std::find(begin, lines.end(), "Closeness centrality");
        return Lines(begin, end);
    };
    const Lines expected = degree_block(golden_lines);
    ASSERT_EQ(expected.size(), 5u + 34u + 4u);
    EXPECT_EQ(degree_block(run), expected);
}

}  // namespace
}  // namespace lumova
